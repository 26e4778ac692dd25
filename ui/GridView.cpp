#include "GridView.h"

#include "GridCellEditor.h"
#include "GridRegistry.h"
#include "NamedPalette.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace ostrel::ui {
namespace {

constexpr int kCheckSize = 13;

QColor qc(int rgb) {
    return toQColor(rgb);
}

}  // namespace

// ---- GridDelegate ----

GridDelegate::GridDelegate(GridView& view) : QStyledItemDelegate(&view), m_view(view) {}

// Painting and mouse handling both take the box from here, so a click hits exactly what is drawn.
// In a cell 17 pixels high the box starts (17 - 13) / 2 = 2 pixels down.
QRect GridDelegate::checkRect(const QRect& cell) {
    return QRect(cell.left() + GridView::kFirstColumnIndent + 1,
                 cell.top() + (cell.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
}

// Remembers the last row asked for, so the row callbacks run once for a row and not again for each
// of its cells. The result refers to that single entry: a call for another row or selection state
// overwrites it, so it must not be kept across one.
const GridDelegate::RowLook& GridDelegate::lookOf(int row, bool selected) const {
    if (row == m_cachedRow && selected == m_cachedSelected) return m_cachedLook;
    const GridCallbacks& cb = m_view.callbacks();
    const int text = cb.rowText ? cb.rowText(row) : kNoColour;
    const int background = cb.rowBackground ? cb.rowBackground(row) : kNoColour;
    m_cachedLook.colours = rowColours(m_view.gridStyle(), row, selected, text, background);
    m_cachedLook.font = cb.rowFont ? cb.rowFont(row) : nullptr;
    if (!m_cachedLook.font) m_cachedLook.font = &m_view.listFont();
    m_cachedRow = row;
    m_cachedSelected = selected;
    return m_cachedLook;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const int row = index.row(), column = index.column();
    const GridModel& model = m_view.gridModel();
    const RowLook& look = lookOf(row, option.state & QStyle::State_Selected);
    const GridCallbacks& cb = m_view.callbacks();
    const CellColours colours =
        cellColours(look.colours, cb.cellText ? cb.cellText(row, column) : kNoColour,
                    cb.cellBackground ? cb.cellBackground(row, column) : kNoColour);
    const QFont* cellFont = cb.cellFont ? cb.cellFont(row, column) : nullptr;
    const QFont& font = cellFont ? *cellFont : *look.font;
    const QRect cell = option.rect;

    painter->fillRect(cell, qc(colours.background));
    QRect textRect = cell.adjusted(0, GridView::kTextTop, 0, 0);
    if (model.isCheckable() && column == 0) {
        QStyleOptionViewItem box(option);
        box.rect = checkRect(cell);
        box.state = QStyle::State_Enabled |
                    (model.isChecked(row) ? QStyle::State_On : QStyle::State_Off);
        m_view.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter,
                                      &m_view);
        textRect.setLeft(box.rect.right() + 4);
    }

    const QString text = model.cellText(row, column);
    if (!text.isEmpty()) {
        painter->setFont(font);
        painter->setPen(qc(colours.text));
        const QFontMetrics metrics(font);
        const int room = cell.width() - GridView::kShortenMargin;
        const QString shown = shortenedText(text, metrics, std::max(0, room));
        const int tableIndex = model.tableIndexOf(column);
        const int alignment = tableIndex >= 0 && model.columns()
                                  ? (*model.columns())[static_cast<std::size_t>(tableIndex)].alignment
                                  : grid_align::kLeft;
        Qt::Alignment flags = Qt::AlignTop;
        if (alignment == grid_align::kRight) {
            flags |= Qt::AlignRight;
            textRect.setRight(textRect.right() - GridView::kRightInset);
        } else if (alignment == grid_align::kCentre) {
            flags |= Qt::AlignHCenter;
        } else {
            flags |= Qt::AlignLeft;
            if (!(model.isCheckable() && column == 0))
                textRect.setLeft(textRect.left() + (column == 0 ? GridView::kFirstColumnIndent
                                                                : GridView::kLabelMargin));
        }
        painter->drawText(textRect, static_cast<int>(flags | Qt::TextSingleLine), shown);
    }

    const GridStyle& style = m_view.gridStyle();
    if (style.gridLines) {
        painter->setPen(qc(style.gridLineColour));
        painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    }
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    auto* grid = static_cast<GridModel*>(model);
    if (!grid->isCheckable() || index.column() != 0) return false;
    const int row = index.row();
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !checkRect(option.rect).contains(mouse->pos()))
            return false;
        grid->setChecked(row, !grid->isChecked(row));
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return checkRect(option.rect).contains(mouse->pos());  // a fast second click is no edit
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        grid->setChecked(row, !grid->isChecked(row));
        return true;
    }
    return false;
}

// ---- GridView ----

GridView::GridView(QWidget* parent) : QTableView(parent), m_model(this) {
    m_delegate = new GridDelegate(*this);
    setModel(&m_model);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setRowHeight(kDefaultRowHeight);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(0);
    // The divider's double click sizes the column by the rows in view, not by every row.
    disconnect(header, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, &GridView::autosizeColumn);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (isRegistered()) openColumnSettings(columnAtHeader(pos));
    });
    m_editorFont = font();
    setGridStyle(makeGridStyle(nullptr, 0xFFFFFF, true));
}

GridView::~GridView() {
    // An open editor goes while the members its handlers use still exist; the base class would
    // delete child widgets only after those are gone.
    delete m_editor;
}

// Keeps a pointer to the caller's table, which must outlive its use here. The old result is
// dropped because its query was made for the former columns, so the caller has to call showResult
// again. Widths come last, as they need the new model columns.
void GridView::setUpColumns(GridColumns& columns, bool leadingColumn) {
    closeCellEditor();
    m_columns = &columns;
    m_model.setResult(nullptr, {});
    m_model.setColumns(&columns, leadingColumn);
    applyWidths();
}

// The reverse of readBackWidths. A negative width in the table is shown as 0, and the leading
// column, which has no table entry, gets a fixed width.
void GridView::applyWidths() {
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const int tableIndex = m_model.tableIndexOf(c);
        const int width = tableIndex == GridModel::kLeadingColumn
                              ? kLeadingColumnWidth
                              : (*m_columns)[static_cast<std::size_t>(tableIndex)].width;
        header->resizeSection(c, std::max(0, width));
    }
}

void GridView::setGridStyle(const GridStyle& style) {
    m_style = style;
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(style.evenBackground));
    setPalette(p);
    if (style.font) setFont(*style.font);
    viewport()->update();
}

void GridView::setRowHeight(int pixels) {
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(pixels);
}

// The delegate uses the address of this font as a cache key, so it must return a reference to the
// stored font, not a copy.
const QFont& GridView::listFont() const {
    return m_style.font ? *m_style.font : font();
}

// The model keeps a pointer to the rows, so they must stay alive until the next result or
// setUpColumns.
void GridView::showResult(const ResultSet& rows, const GridQuery& query) {
    closeCellEditor();
    m_model.setResult(&rows, query);
}

void GridView::restoreScroll(int value) {
    // After a model reset the scroll bar's range is updated by a delayed layout. Without running
    // it now, the value would be cut to the old range.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(value);
}

// Compares the formatted text, as shown in the cell, and reads row by row until the first match.
int GridView::findRow(int column, const QString& text) const {
    for (int r = 0; r < m_model.rowCount(); ++r) {
        if (m_model.cellText(r, column) == text) return r;
    }
    return -1;
}

int GridView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A row out of range, such as findRow's -1, clears the selection, so a search result can be passed
// straight in.
void GridView::selectRow(int row) {
    if (row < 0 || row >= m_model.rowCount()) {
        clearSelection();
        return;
    }
    QTableView::selectRow(row);
    setCurrentIndex(m_model.index(row, 0));
    scrollTo(m_model.index(row, 0));
}

QString GridView::selectedCellText(std::string_view key) const {
    const int row = selectedRow();
    if (row < 0 || !m_columns) return {};
    // A column that is not shown gives an empty text, even though the row has a value for it.
    const int column = m_model.modelColumnOf(findColumn(*m_columns, key));
    return column < 0 ? QString() : m_model.cellText(row, column);
}

int GridView::columnAtHeader(const QPoint& headerPosition) const {
    const QHeaderView* header = horizontalHeader();
    // logicalIndexAt looks only at the x position in a horizontal header, so without this test a
    // point down among the rows would name a column too. Right of the last column it gives -1 by
    // itself.
    if (!header->rect().contains(headerPosition)) return -1;
    return header->logicalIndexAt(headerPosition);
}

int GridView::columnUnderPointer() const {
    return columnAtHeader(horizontalHeader()->mapFromGlobal(QCursor::pos()));
}

// Stores the widths on screen in the column table, where saving and the settings dialog find them.
// The leading column has no entry to write to, and columns not shown keep their width.
void GridView::readBackWidths() {
    if (!m_columns) return;
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const int tableIndex = m_model.tableIndexOf(c);
        if (tableIndex >= 0)
            (*m_columns)[static_cast<std::size_t>(tableIndex)].width =
                horizontalHeader()->sectionSize(c);
    }
}

void GridView::autosizeColumn(int column) {
    if (column < 0 || column >= m_model.columnCount() || m_model.rowCount() == 0) return;
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = m_model.rowCount() - 1;
    const QFontMetrics metrics(listFont());
    int widest = 0;
    for (int r = first; r <= last; ++r)
        widest = std::max(widest, metrics.horizontalAdvance(m_model.cellText(r, column)));
    horizontalHeader()->resizeSection(column, widest + kAutosizeExtra);
}

GridCellEditor* GridView::editCell(int row, int column, bool commitOnUpDown) {
    closeCellEditor();
    const int tableIndex = m_model.tableIndexOf(column);
    if (!m_columns || tableIndex < 0 || row < 0 || row >= m_model.rowCount()) return nullptr;
    const QModelIndex index = m_model.index(row, column);
    scrollTo(index);
    const GridColumn& descriptor = (*m_columns)[static_cast<std::size_t>(tableIndex)];
    m_editor = new GridCellEditor(viewport(), descriptor, m_model.cellText(row, column),
                                  visualRect(index), m_editorFont, m_separators);
    m_editor->setCommitOnUpDown(commitOnUpDown);
    connect(m_editor, &GridCellEditor::committed, this, [this, row, column, tableIndex](const QString& text) {
        if (!m_model.hasResult()) m_model.setLocalCell(row, tableIndex, text.toStdString());
        emit cellCommitted(row, column, text);
    });
    connect(m_editor, &GridCellEditor::closed, this, [this] {
        GridCellEditor* editor = m_editor;
        m_editor = nullptr;
        if (editor) editor->deleteLater();
        setFocus(Qt::OtherFocusReason);
    });
    return m_editor;
}

void GridView::closeCellEditor() {
    // m_editor is not reset here; the closed handler made in editCell does that.
    if (m_editor) m_editor->cancel();
}

void GridView::setRegistry(GridRegistry* registry) {
    m_registry = registry;
}

bool GridView::isRegistered() const {
    return !m_registry.isNull();
}

bool GridView::openColumnSettings(int column) {
    if (!m_registry) return false;
    const bool changed = m_registry->openColumnSettings(*this, column);
    // The columns were set up again and the result was dropped, so a receiver has to fill the list
    // anew.
    if (changed) emit columnsRebuilt();
    return changed;
}

void GridView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Reports the current row, else the selected one, or -1 when there is neither.
            emit enterPressed(currentIndex().isValid() ? currentIndex().row() : selectedRow());
            event->accept();
            return;
        case Qt::Key_Escape:
            if (m_escapeMovesFocus) {
                focusNextChild();
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    QTableView::keyPressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) emit cellDoubleClicked(index.row(), index.column());
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    // The row is -1 when the pointer is below the last row.
    emit rowContextMenu(rowAt(event->pos().y()), event->globalPos());
    event->accept();
}

void GridView::scrollContentsBy(int dx, int dy) {
    // The editor sits at a fixed place in the viewport and would end up over another cell.
    closeCellEditor();
    QTableView::scrollContentsBy(dx, dy);
}

void GridView::paintEvent(QPaintEvent* event) {
    m_delegate->beginPaint();
    QTableView::paintEvent(event);
}

}  // namespace ostrel::ui
