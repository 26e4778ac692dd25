/*
 * Ties one grid to its column table, a copy of its built-in columns and a section of the ini file,
 * and runs the layout work and the settings dialog against that slot. registerGrid() has to come
 * first: until then slot() returns null and the layout calls fail. The view points back at the
 * registry, and that link is cut when another view takes the slot or the registry is destroyed.
 */
#include "GridRegistry.h"

#include "ColumnSettingsDialog.h"
#include "GridView.h"
#include "ui/dialogs/Dialogs.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace ostrel::ui {

GridRegistry::GridRegistry(const ProfileFile& guiIni, const Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_guiIni(guiIni), m_dialogs(dialogs) {}

GridRegistry::~GridRegistry() {
    if (m_slot.view) m_slot.view->setRegistry(nullptr);
}

// registerGrid() sets columns and layout together, so callers use the layout without a null check.
// The view can be destroyed in the meantime, hence the extra test in readBackWidths().
GridRegistry::Slot* GridRegistry::slot(int index) {
    return index == 0 && m_slot.columns ? &m_slot : nullptr;
}

bool GridRegistry::registerGrid(int slot, GridView& view, GridColumns& columns,
                                const GridColumns& builtIn, std::string section) {
    if (slot != 0) return false;
    // Otherwise the replaced view would go on reporting itself as registered.
    if (m_slot.view && m_slot.view != &view) m_slot.view->setRegistry(nullptr);
    m_slot.view = &view;
    m_slot.columns = &columns;
    m_slot.builtIn = builtIn;
    m_slot.layout = std::make_unique<GridLayout>(m_guiIni, std::move(section));
    view.setRegistry(this);
    return true;
}

bool GridRegistry::isRegistered(const GridView& view) const {
    return m_slot.view == &view;
}

bool GridRegistry::writeDefaultLayout(int index) {
    Slot* s = slot(index);
    return s && s->layout->writeDefault(*s->columns);
}

bool GridRegistry::loadLayout(int index) {
    Slot* s = slot(index);
    if (!s) return false;
    s->layout->load(*s->columns, s->builtIn);
    return true;
}

bool GridRegistry::saveLayout(int index) {
    Slot* s = slot(index);
    return s && s->layout->save(*s->columns);
}

bool GridRegistry::readBackWidths(int index) {
    Slot* s = slot(index);
    if (!s || !s->view) return false;
    s->view->readBackWidths();
    return true;
}

const GridLayout* GridRegistry::layout(int index) const {
    return index == 0 && m_slot.columns ? m_slot.layout.get() : nullptr;
}

bool GridRegistry::openColumnSettings(GridView& view, int column) {
    if (!isRegistered(view) || !m_slot.columns) return false;
    // Widths dragged in the header are not in the column table yet, and the dialog works on that
    // table.
    readBackWidths(0);
    ColumnSettingsDialog dialog(*m_slot.columns, m_slot.builtIn, *m_slot.layout,
                                view.gridModel().tableIndexOf(column), view.editorFont(), &view);
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) dialog.placeNear(pointer, screen->availableGeometry());
    if (m_dialogs.run(dialog) != QDialog::Accepted) return false;
    // This also drops the rows shown, so the list has to be filled again afterwards.
    view.setUpColumns(*m_slot.columns, view.gridModel().hasLeadingColumn());
    return true;
}

}  // namespace ostrel::ui
