#pragma once
// The grid registry: one slot that ties a list to its column table, its built-in column table
// and its gui.ini section. Only the registered grid keeps its layout in gui.ini and opens the
// column settings dialog from its header.
#include "store/GridColumn.h"
#include "store/GridLayout.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

namespace ostrel {
class ProfileFile;
}

namespace ostrel::ui {

class Dialogs;
class GridView;

class GridRegistry : public QObject {
    Q_OBJECT
public:
    static constexpr int kSlotCount = 1;

    GridRegistry(const ProfileFile& guiIni, const Dialogs& dialogs, QObject* parent = nullptr);
    ~GridRegistry() override;

    // Fills the slot; slots other than 0 are ignored (false).
    bool registerGrid(int slot, GridView& view, GridColumns& columns, const GridColumns& builtIn,
                      std::string section);
    bool isRegistered(const GridView& view) const;

    // The layout operations of a slot's grid (false for an empty or unknown slot).
    bool writeDefaultLayout(int slot);
    bool loadLayout(int slot);
    bool saveLayout(int slot);
    bool readBackWidths(int slot);
    const GridLayout* layout(int slot) const;

    // For a registered list: reads the widths back, then runs the settings dialog with the row
    // of the column preselected; after Save or Default the list's columns are set up again.
    // True when the dialog ended with Save or Default.
    bool openColumnSettings(GridView& view, int column);

private:
    struct Slot {
        QPointer<GridView> view;
        GridColumns* columns = nullptr;
        GridColumns builtIn;
        std::unique_ptr<GridLayout> layout;
    };
    Slot* slot(int index);

    const ProfileFile& m_guiIni;
    const Dialogs& m_dialogs;
    Slot m_slot;
};

}  // namespace ostrel::ui
