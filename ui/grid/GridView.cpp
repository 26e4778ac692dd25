/*
 * Shows rows in a table view that paints itself. paintEvent() finds the rows and columns in the
 * damaged area and hands each row to the delegate, which asks the owner's callbacks for colours
 * and fonts and copies each text from a cache of ready-drawn images. setUpColumns() comes before
 * showResult(), because it empties the model. At most one cell editor is open; new columns, a new
 * result, another edit or a scroll closes it. The caches know fonts by address, so a font change
 * has to go through forgetDrawing().
 */
#include "GridView.h"

#include "GridCellEditor.h"
#include "GridRegistry.h"
#include "ui/widgets/NamedPalette.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace ostrel::ui {
namespace {

constexpr int kCheckSize = 13;

QColor qc(int rgb) {
    return toQColor(rgb);
}

}  // namespace

// ---- GridDelegate ----

GridDelegate::GridDelegate(GridView& view) : QStyledItemDelegate(&view), m_view(view) {}

// Painting and hit testing both take the box from here, so a click counts exactly where the box is
// drawn. In a cell 21 pixels high the box starts (21 - 13) / 2 = 4 pixels below the top.
QRect GridDelegate::checkRect(const QRect& cell) {
    return QRect(cell.left() + GridView::kFirstColumnIndent + 1,
                 cell.top() + (cell.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
}

const GridDelegate::RowLook& GridDelegate::lookOf(int row, bool selected) const {
    // The look of one row is kept, so the row callbacks run once for a run of cells in the same
    // row and selection state, not once per cell.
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

// Drops everything that depends on fonts or style. m_lastCache points into m_drawn and has to be
// reset with it, and row -1 matches no real row, so the next lookOf() asks the callbacks again.
void GridDelegate::forgetDrawing() {
    m_metrics.clear();
    m_drawn.clear();
    // The painter has to let go of the image before the image is replaced.
    if (m_sketchPainter.isActive()) m_sketchPainter.end();
    m_sketch = QImage();
    m_lastFont = nullptr;
    m_lastCache = nullptr;
    m_cachedRow = -1;
}

// Cell font before row font before list font, the same order as in paintCell(), so that
// autosizeColumn() measures with the font the cell is drawn in.
const QFont& GridDelegate::fontOf(int row, int column) const {
    const GridCallbacks& cb = m_view.callbacks();
    if (const QFont* cell = cb.cellFont ? cb.cellFont(row, column) : nullptr) return *cell;
    if (const QFont* font = cb.rowFont ? cb.rowFont(row) : nullptr) return *font;
    return m_view.listFont();
}

// Fonts are compared by address, not by value: a font changed in place keeps its old metrics until
// forgetDrawing() is called.
const GridDelegate::MeasuredFont& GridDelegate::measured(const QFont& font) const {
    for (const MeasuredFont& known : m_metrics) {
        if (known.font == &font) return known;
    }
    const QFontMetrics metrics(font);
    m_metrics.push_back(MeasuredFont{&font, metrics, metrics.height()});
    return m_metrics.back();
}

const QFontMetrics& GridDelegate::metricsOf(const QFont& font) const {
    return measured(font).metrics;
}

QStaticText GridDelegate::laidOut(const QString& text, const QFont& font) {
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    return laid;
}

const GridDelegate::DrawnText& GridDelegate::drawnText(std::string_view text, const QFont& font,
                                                       const CellColours& colours, int room,
                                                       int height, qreal pixelRatio) const {
    // A text is laid out, shortened to its room and drawn on its ground once, into an opaque
    // image that later paints copy: laying glyphs on a ground costs several times more than
    // copying the pixels, and the texts of a list change little from one fill to the next.
    if (&font != m_lastFont) {
        m_lastFont = &font;
        m_lastCache = &m_drawn[&font];
    }
    // One probe object is refilled for every lookup. It holds all that affects the picture: text,
    // both colours, room, height and pixel ratio. Anything new that changes how a text looks has
    // to join this key, or old images would be shown.
    DrawnCache& cache = *m_lastCache;
    m_probe.text.assign(text);
    m_probe.colour = colours.text;
    m_probe.background = colours.background;
    m_probe.room = room;
    m_probe.height = height;
    m_probe.pixelRatio = pixelRatio;
    auto found = cache.find(m_probe);
    if (found != cache.end()) {
        found->lastPaint = m_paintNumber;
        return found.value();
    }
    // Room is made before the insertion, so the new entry cannot be thrown out by its own arrival.
    // The limit counts the entries of one font, since each font has its own cache.
    if (cache.size() >= kDrawnCacheLimit) forgetUnshownTexts(cache);
    const QString full = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QStaticText laid = laidOut(full, font);
    int width = static_cast<int>(std::ceil(laid.size().width()));
    if (width > room) {
        laid = laidOut(shortenedText(full, metricsOf(font), room), font);
        width = static_cast<int>(std::ceil(laid.size().width()));
    }
    // The image size is in device pixels: a text 39 wide and 16 high at ratio 1.5 gives 40 x 16
    // logical and 60 x 24 real pixels. The height is kept at 1 or more because paintCell() can
    // pass zero or less for a very low row.
    const QSize size = QSize(width + 1, std::max(1, height)) * pixelRatio;
    QPainter& painter = sketchPainter(size, pixelRatio);
    // The sketch still holds earlier texts, so the whole part that is copied out is painted over
    // first. The painter works in logical units, hence the division.
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size) / pixelRatio), qc(colours.background));
    painter.setFont(font);
    painter.setPen(qc(colours.text));
    painter.drawStaticText(QPoint(0, 0), laid);
    QImage image = m_sketch.copy(QRect(QPoint(0, 0), size));
    // With the ratio set, drawImage() shows the copy at its logical size.
    image.setDevicePixelRatio(pixelRatio);
    return cache.insert(m_probe, DrawnText{std::move(image), width, m_paintNumber}).value();
}

void GridDelegate::forgetUnshownTexts(DrawnCache& cache) const {
    // The texts of the screen shown last and of the one being drawn stay: after a read that
    // changed the values, the names and the other values are drawn again as they were.
    const std::uint64_t paint = m_paintNumber;
    // With m_paintNumber at 8, entries last used in paint 6 or before go, and those of 7 and 8
    // stay.
    cache.removeIf(
        [paint](const DrawnCache::iterator& entry) { return entry->lastPaint + 1 < paint; });
    // If nearly everything was in recent use, the cache is emptied, so it cannot grow past the
    // limit.
    if (cache.size() >= kDrawnCacheLimit) cache.clear();
}

QPainter& GridDelegate::sketchPainter(QSize size, qreal pixelRatio) const {
    // A painter on an image costs more to begin and end than drawing a short text: new texts are
    // all drawn on one image, whose painter stays open, and copied out (the glyphs that reach
    // past a text's own part are left behind).
    if (m_sketchPainter.isActive() && m_sketch.devicePixelRatio() == pixelRatio &&
        m_sketch.width() >= size.width() && m_sketch.height() >= size.height())
        return m_sketchPainter;
    // The image must not be replaced while a painter is open on it.
    if (m_sketchPainter.isActive()) m_sketchPainter.end();
    // Each side takes the largest of the request, the old sketch and kSketchSize, so the sketch
    // only grows and texts of alternating sizes do not make it anew each time.
    m_sketch =
        QImage(size.expandedTo(m_sketch.size()).expandedTo(kSketchSize), QImage::Format_RGB32);
    m_sketch.setDevicePixelRatio(pixelRatio);
    m_sketchPainter.begin(&m_sketch);
    return m_sketchPainter;
}

// Draws a single cell with its own ground and its own grid lines. The lines take the last pixel
// column and row inside the cell, the same pixels paintEvent() uses for its lines.
void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    paintCell(painter, option, index.row(), index.column(), false);
    const GridStyle& style = m_view.gridStyle();
    if (style.gridLines) {
        const QRect cell = option.rect;
        const QColor line = qc(style.gridLineColour);
        painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), line);
        painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), line);
    }
}

// Moves option.rect from span to span, so the caller's option comes back changed. The look stays
// valid through the loop, because paintCell() asks for the same row and selection state.
void GridDelegate::paintRow(QPainter* painter, QStyleOptionViewItem& option, int row,
                            const QRect& rowRect, const std::vector<ColumnSpan>& spans) const {
    const RowLook& look = lookOf(row, option.state & QStyle::State_Selected);
    // The row's ground in one piece (each fill is a call with a cost of its own, several times
    // that of the pixels of a small one), then the texts on it.
    painter->fillRect(rowRect, qc(look.colours.background));
    for (const ColumnSpan& span : spans) {
        option.rect = QRect(span.x, rowRect.top(), span.width, rowRect.height());
        paintCell(painter, option, row, span.column, true);
    }
}

// With rowFilled the row's ground is already there, and the cell paints its own only where its
// background differs. Without it the cell always fills its rectangle. An empty text ends the work
// after ground and check box.
void GridDelegate::paintCell(QPainter* painter, const QStyleOptionViewItem& option, int row,
                             int column, bool rowFilled) const {
    const GridModel& model = m_view.gridModel();
    const RowLook& look = lookOf(row, option.state & QStyle::State_Selected);
    const GridCallbacks& cb = m_view.callbacks();
    const CellColours colours =
        cellColours(look.colours, cb.cellText ? cb.cellText(row, column) : kNoColour,
                    cb.cellBackground ? cb.cellBackground(row, column) : kNoColour);
    const QFont* cellFont = cb.cellFont ? cb.cellFont(row, column) : nullptr;
    const QFont& font = cellFont ? *cellFont : *look.font;
    const QRect cell = option.rect;

    if (!rowFilled || colours.background != look.colours.background)
        painter->fillRect(cell, qc(colours.background));
    int left = cell.left();
    const bool checkable = model.isCheckable() && column == 0;
    if (checkable) {
        QStyleOptionViewItem box(option);
        box.rect = checkRect(cell);
        box.state =
            QStyle::State_Enabled | (model.isChecked(row) ? QStyle::State_On : QStyle::State_Off);
        m_view.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter,
                                      &m_view);
        left = box.rect.right() + 4;
    }

    const std::string_view text = model.cellBytes(row, column, m_scratch);
    if (text.empty()) return;
    // The room goes into the cache key, so a column width change leads to a new image, even for a
    // text that fits both times.
    const int room = std::max(0, cell.width() - GridView::kShortenMargin);
    // Zero or less means the ratio is not known yet; it is asked of the device once and kept for
    // the cells that follow.
    if (m_pixelRatio <= 0) m_pixelRatio = painter->device()->devicePixelRatioF();
    // The image is as high as a line of the font (the row's ground below it is filled already).
    const int height = std::min(cell.height() - GridView::kTextTop, measured(font).lineHeight);
    const DrawnText& drawn = drawnText(text, font, colours, room, height, m_pixelRatio);
    const int width = drawn.width;
    // A column without an entry in the column table has no alignment of its own and is drawn
    // left-aligned.
    const int tableIndex = model.tableIndexOf(column);
    const int alignment = tableIndex >= 0 && model.columns()
                              ? (*model.columns())[static_cast<std::size_t>(tableIndex)].alignment
                              : grid_align::kLeft;
    int x = left;
    if (alignment == grid_align::kRight) {
        // QRect::right() is the last pixel inside the cell, so one is added to get the edge. In a
        // cell from 100 with width 80, right() is 179 and the text ends kRightInset before 180.
        x = cell.right() + 1 - GridView::kRightInset - width;
    } else if (alignment == grid_align::kCentre) {
        x = cell.left() + (cell.width() - width) / 2;
    } else if (!checkable) {
        x += column == 0 ? GridView::kFirstColumnIndent : GridView::kLabelMargin;
    }

    // shortenedText() leaves at least the dots, which can be wider than a very narrow column. Only
    // then is the clip needed to keep the image out of the neighbouring cell.
    const bool narrow = width > cell.width();
    if (narrow) painter->setClipRect(cell);
    painter->drawImage(QPoint(x, cell.top() + GridView::kTextTop), drawn.image);
    if (narrow) painter->setClipping(false);
}

// Handles the check box of column 0; false leaves the event to the view. The box toggles on the
// release of the left button inside it, and Space toggles it when the current cell is in column 0.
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
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        grid->setChecked(row, !grid->isChecked(row));
        return true;
    }
    return false;
}

// ---- GridView ----

GridView::GridView(QWidget* parent) : QTableView(parent), m_model(this) {
    // Has to exist before setGridStyle() below, which clears the delegate's caches.
    m_delegate = new GridDelegate(*this);
    setModel(&m_model);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt never opens an editor by itself; editing starts through editCell().
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid lines are drawn in paintEvent(), in the colour of the style.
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
    // Allows columns of width 0, which applyWidths() can set and paintEvent() leaves out.
    header->setMinimumSectionSize(0);
    // The divider's double click sizes the column by the rows in view, not by every row.
    disconnect(header, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, &GridView::autosizeColumn);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (isRegistered()) openColumnSettings(columnAtHeader(pos));
    });
    // A copy taken before a style can set another list font, so setGridStyle() does not change the
    // editor's font.
    m_editorFont = font();
    // The paint event covers every pixel of what it is asked to draw.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setGridStyle(makeGridStyle(nullptr, 0xFFFFFF, true));
}

// The editor is a child of the viewport, which lives longer than the members of this class.
// Deleted here, it goes while the members its signal handlers use still exist.
GridView::~GridView() {
    delete m_editor;
}

// The result is dropped before the columns change, so the old rows are never paired with the new
// columns; showResult() has to follow. The table is kept by pointer and must stay alive while the
// view uses it. Widths come last, as they go by the model's new columns.
void GridView::setUpColumns(GridColumns& columns, bool leadingColumn) {
    closeCellEditor();
    m_columns = &columns;
    m_model.setResult(nullptr, {});
    m_model.setColumns(&columns, leadingColumn);
    applyWidths();
}

void GridView::applyWidths() {
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const int tableIndex = m_model.tableIndexOf(c);
        const int width = tableIndex == GridModel::kLeadingColumn
                              ? kLeadingColumnWidth
                              : (*m_columns)[static_cast<std::size_t>(tableIndex)].width;
        // A negative width from the table counts as 0, which hides the column.
        header->resizeSection(c, std::max(0, width));
    }
}

void GridView::setGridStyle(const GridStyle& style) {
    m_style = style;
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(style.evenBackground));
    setPalette(p);
    if (style.font) setFont(*style.font);
    // Assigning m_style can put a new font at the address of the old one, so the caches, which
    // compare addresses, would take it for the same font.
    m_delegate->forgetDrawing();
    viewport()->update();
}

void GridView::setRowHeight(int pixels) {
    // The minimum goes first, because the header holds its default size to it and would raise a
    // small row height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(pixels);
}

const QFont& GridView::listFont() const {
    return m_style.font ? *m_style.font : font();
}

void GridView::showResult(const ResultSet& rows, const GridQuery& query) {
    // The open editor belongs to a cell of the old rows.
    closeCellEditor();
    m_model.setResult(&rows, query);
}

void GridView::restoreScroll(int value) {
    // The scroll bar gets its range from the layout. Without this step, a value set right after
    // new rows arrive would be cut to the old range.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(value);
}

// Exact, case-sensitive comparison from the top: with duplicates the first row wins, and -1 means
// no match.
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

// A row out of range, such as the -1 of findRow(), clears the selection.
void GridView::selectRow(int row) {
    if (row < 0 || row >= m_model.rowCount()) {
        clearSelection();
        return;
    }
    QTableView::selectRow(row);
    // Column 0 becomes current, the one column in which the delegate takes the Space key.
    setCurrentIndex(m_model.index(row, 0));
    scrollTo(m_model.index(row, 0));
}

// Goes from the key to the table index and on to the model column. No selection, or a key without
// a shown column, gives an empty string, the same as an empty cell.
QString GridView::selectedCellText(std::string_view key) const {
    const int row = selectedRow();
    if (row < 0 || !m_columns) return {};
    const int column = m_model.modelColumnOf(findColumn(*m_columns, key));
    return column < 0 ? QString() : m_model.cellText(row, column);
}

int GridView::columnAtHeader(const QPoint& headerPosition) const {
    const QHeaderView* header = horizontalHeader();
    // logicalIndexAt() looks only at the horizontal position, so a point far below the header
    // would still name a column.
    if (!header->rect().contains(headerPosition)) return -1;
    return header->logicalIndexAt(headerPosition);
}

int GridView::columnUnderPointer() const {
    return columnAtHeader(horizontalHeader()->mapFromGlobal(QCursor::pos()));
}

// Copies the header's current widths into the column table, the reverse of applyWidths(). The
// leading column has no table entry and is skipped.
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
    // rowAt() gives -1 below the last row: with 4 rows of 20 pixels in a viewport 200 high, the
    // last row becomes 3.
    if (last < 0) last = m_model.rowCount() - 1;
    // Each text is measured in the font it is drawn in (the owner may draw a column in bold),
    // so that the widest one then shows whole.
    int widest = 0;
    for (int r = first; r <= last; ++r)
        widest = std::max(widest, m_delegate->metricsOf(m_delegate->fontOf(r, column))
                                      .horizontalAdvance(m_model.cellText(r, column)));
    // kAutosizeExtra has to cover at least the kShortenMargin that paintCell() takes off the cell
    // width, or the widest text would be shortened after all.
    horizontalHeader()->resizeSection(column, widest + kAutosizeExtra);
}

// Returns null for the leading column, for a row out of range or before setUpColumns(). An editor
// that was open is closed even then.
GridCellEditor* GridView::editCell(int row, int column, bool commitOnUpDown) {
    closeCellEditor();
    const int tableIndex = m_model.tableIndexOf(column);
    if (!m_columns || tableIndex < 0 || row < 0 || row >= m_model.rowCount()) return nullptr;
    const QModelIndex index = m_model.index(row, column);
    // Scrolling comes before the editor is made: scrollContentsBy() closes an open editor, and
    // visualRect() has to give the final place of the cell.
    scrollTo(index);
    const GridColumn& descriptor = (*m_columns)[static_cast<std::size_t>(tableIndex)];
    m_editor = new GridCellEditor(viewport(), descriptor, m_model.cellText(row, column),
                                  visualRect(index), m_editorFont, m_separators);
    m_editor->setCommitOnUpDown(commitOnUpDown);
    connect(m_editor, &GridCellEditor::committed, this,
            [this, row, column, tableIndex](const QString& text) {
                // Without a result the text is stored in the model before the signal, so a
                // receiver already reads the new value. With a result the model is left alone and
                // only the signal carries the text.
                if (!m_model.hasResult()) m_model.setLocalCell(row, tableIndex, text.toStdString());
                emit cellCommitted(row, column, text);
            });
    connect(m_editor, &GridCellEditor::closed, this, [this](bool hadFocus) {
        // m_editor is cleared before the focus moves, so nothing called from there finds the
        // closing editor. deleteLater() is needed because the editor is still inside its own
        // signal.
        GridCellEditor* editor = m_editor;
        m_editor = nullptr;
        if (editor) editor->deleteLater();
        // Closed by a key, the list takes the focus back; closed by the focus going elsewhere,
        // the focus stays where it went.
        if (hadFocus) setFocus(Qt::OtherFocusReason);
    });
    return m_editor;
}

void GridView::closeCellEditor() {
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
    // Sent after the registry has set up the columns again, which emptied the list; a receiver can
    // now fill it.
    if (changed) emit columnsRebuilt();
    return changed;
}

void GridView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The current row comes first, then the selected one; with neither the signal carries
            // -1.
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
    // Also sent below the last row, with row -1, so a receiver has to expect that.
    emit rowContextMenu(rowAt(event->pos().y()), event->globalPos());
    event->accept();
}

void GridView::scrollContentsBy(int dx, int dy) {
    // The editor sits at a fixed place in the viewport and would otherwise stand over another cell
    // after the scroll.
    closeCellEditor();
    QTableView::scrollContentsBy(dx, dy);
}

// The rows in the area are drawn by the delegate row by row, without the per-cell bookkeeping
// of the table view (the list has no spans, no per-cell selection and no focus frame); the
// grid lines go down every column and along every row, one-pixel rectangles each.
void GridView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    m_delegate->beginPaint();
    const QRect area = event->rect();
    const QBrush& ground = palette().brush(QPalette::Base);
    const int rows = m_model.rowCount(), columns = m_model.columnCount();
    const int firstRow = rows > 0 && columns > 0 ? rowAt(area.top()) : -1;
    // No rows, no columns or an area wholly below the rows. The ground still has to be filled,
    // since Qt clears nothing under an opaque viewport.
    if (firstRow < 0) {
        painter.fillRect(area, ground);
        return;
    }
    int lastRow = rowAt(area.bottom());
    if (lastRow < 0) lastRow = rows - 1;
    int firstColumn = columnAt(area.left());
    // columnAt() gives -1 beyond the last column too. The range then starts at column 0, and the
    // clip of the paint event keeps the drawing inside the area.
    if (firstColumn < 0) firstColumn = 0;
    int lastColumn = columnAt(area.right());
    if (lastColumn < 0) lastColumn = columns - 1;
    const int left = columnViewportPosition(firstColumn);
    const int right = columnViewportPosition(lastColumn) + columnWidth(lastColumn);
    // right and bottom are the first pixels past the cells, while area.right() and area.bottom()
    // are the last ones inside. With 3 rows of 20 from y = 0, bottom is 60; in an area ending at
    // 99 the strip below is 99 + 1 - 60 = 40 high.
    const int bottom = rowViewportPosition(lastRow) + rowHeight(lastRow);
    // The ground beside and below the rows.
    if (right <= area.right())
        painter.fillRect(QRect(right, area.top(), area.right() + 1 - right, area.height()), ground);
    if (bottom <= area.bottom())
        painter.fillRect(QRect(area.left(), bottom, area.width(), area.bottom() + 1 - bottom),
                         ground);
    if (left > area.left())
        painter.fillRect(QRect(area.left(), area.top(), left - area.left(), area.height()), ground);

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Selection is added row by row below, so a state left over from the view must not mark every
    // row.
    const QStyle::State base = option.state & ~(QStyle::State_Selected | QStyle::State_HasFocus);
    // Where each shown column lies, asked of the header once for all rows.
    m_spans.clear();
    for (int c = firstColumn; c <= lastColumn; ++c) {
        // Columns of width 0 get no span, and so neither text nor a grid line.
        if (columnWidth(c) > 0) m_spans.push_back({c, columnViewportPosition(c), columnWidth(c)});
    }
    const QItemSelectionModel* selection = selectionModel();
    const bool anySelected = selection->hasSelection();
    for (int r = firstRow; r <= lastRow; ++r) {
        option.state = base;
        if (anySelected && selection->isRowSelected(r, QModelIndex()))
            option.state |= QStyle::State_Selected;
        m_delegate->paintRow(&painter, option, r,
                             QRect(left, rowViewportPosition(r), right - left, rowHeight(r)),
                             m_spans);
    }
    // The lines follow all rows, because the row grounds would paint over them.
    if (!m_style.gridLines) return;
    // All the lines in one call (each fill call costs more than the pixels of a line).
    m_lines.clear();
    const int top = rowViewportPosition(firstRow);
    for (const GridDelegate::ColumnSpan& span : m_spans)
        m_lines.emplace_back(span.x + span.width - 1, top, 1, bottom - top);
    for (int r = firstRow; r <= lastRow; ++r)
        m_lines.emplace_back(left, rowViewportPosition(r) + rowHeight(r) - 1, right - left, 1);
    // With a pen, drawRects() would add an outline and make the one-pixel lines thicker.
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(m_style.gridLineColour));
    painter.drawRects(m_lines.data(), static_cast<int>(m_lines.size()));
}

}  // namespace ostrel::ui
