/*
 * Fills a grid from the core's event list and keeps it current. As a listener of the live view,
 * the page refills the rows when the events change and merely repaints when the path states
 * change. The constructor prepares the drawing and the columns before the first fill, since
 * filling works on the grid's model. Path cell colours are worked out while painting, from the
 * row's text and the live record. A timer separately counts ticks while a relay device is held and
 * asks for its log.
 */
#include "EventPage.h"

#include "EventListColumns.h"
#include "EventPathColours.h"
#include "ui/grid/GridRegistry.h"
#include "ui/widgets/DrawingResources.h"
#include "ui/widgets/NamedPalette.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>
#include <vector>

namespace ostrel::ui {
namespace {

// Entry of the font table for the rows: 11 pixels.
constexpr int kRowFont = 0;
// Room the grid leaves beside a cell's text before it shortens it.
constexpr int kCellRoom = 11;
constexpr int kSelectedPercent = -60;
constexpr int kGridLinePercent = -10;
constexpr int kPageMargin = 8;

GridStyle eventListStyle(const QFont& font) {
    // Black on white and white smoke stripes; the selection and the lines as the grid makes
    // them from the white smoke ground.
    GridStyle style;
    style.font = font;
    style.evenBackground = kEventEvenRow;
    style.oddBackground = kEventOddRow;
    style.text = 0x000000;
    // The selected text colour below is derived from this ground, so it must be set first.
    style.selectedBackground = shadeByPercent(kEventEvenRow, kSelectedPercent);
    style.selectedText = textColourOn(style.selectedBackground);
    style.gridLines = true;
    style.gridLineColour = shadeByPercent(kEventEvenRow, kGridLinePercent);
    return style;
}

// The widest texts each column holds (the source names of both generations); the header's
// title counts too.
const std::vector<std::vector<const char*>> kWidestTexts = {
    {"99999"},
    {"Ethernet", "Internal", "network", "internal"},
    {},
    {"1602"},
    {"99"},
    {"999"},
    {"2026-12-18 20:04:10"},
    {"20:04:10"},
    {"20:04:10"},
    {"20:04:10"},
    {"20:04:10"}};

// The built-in widths are those of the program's own font; a wider font widens a column until
// its widest text and its title fit.
GridColumns fittedEventColumns(const QFont& rowFont, const QFont& headerFont) {
    // Columns are only ever widened. With a built-in width of 60, a widest sample of 70 pixels and
    // a title of 40, the result is 70 + 11 = 81; with a built-in width of 90 it stays 90.
    GridColumns columns = eventColumns();
    // The samples are matched to the columns by index, so a column added to the table needs an
    // entry there too, if only an empty one. The empty entry of the event text leaves its title
    // alone to count.
    assert(kWidestTexts.size() == columns.size());
    const QFontMetrics rows(rowFont), header(headerFont);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        GridColumn& c = columns[i];
        int text = 0;
        for (const char* sample : kWidestTexts[i])
            text = std::max(text, rows.horizontalAdvance(QLatin1String(sample)));
        const int title = header.horizontalAdvance(QString::fromStdString(c.title));
        c.width = std::max(c.width, std::max(text, title) + kCellRoom);
    }
    return columns;
}

}  // namespace

EventPage::EventPage(LiveView& live, DrawingResources& resources, GridRegistry& registry,
                     QWidget* parent)
    : QWidget(parent), m_live(live), m_resources(resources) {
    setObjectName("eventPage");
    setAutoFillBackground(true);
    setPalette(resources.pagePalette());

    m_list = new GridView(this);
    m_list->setObjectName("eventList");
    m_list->setAccessibleName(QStringLiteral("Events"));
    m_list->setRowHeight(kRowHeight);
    m_list->setEditorFont(resources.font(font::kEditor));
    setUpDrawing();

    // The registered grid: the built-in layout written once, the saved one loaded.
    const GridColumns builtIn =
        fittedEventColumns(resources.font(kRowFont), m_list->horizontalHeader()->font());
    m_columns = builtIn;
    registry.registerGrid(0, *m_list, m_columns, builtIn, std::string(kEventLayoutSection));
    registry.writeDefaultLayout(0);
    registry.loadLayout(0);
    // Comes after loadLayout, so that the grid is built from the saved layout and not from the
    // built-in one.
    m_list->setUpColumns(m_columns);
    m_list->gridModel().setLocalRows({});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->addWidget(m_list, 1);

    connect(m_list, &GridView::columnsRebuilt, this, &EventPage::refreshRows);
    // Listening starts before the live view is told of the page, so a change announced from then
    // on already reaches eventsChanged.
    m_live.addListener(this);
    m_live.eventPageCreated();
    refreshRows();

    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &EventPage::tick);
    m_tick.start();
}

EventPage::~EventPage() {
    // The live view was given a pointer to this page; left in place, its next notification would
    // call a destroyed object.
    m_live.removeListener(this);
}

void EventPage::setUpDrawing() {
    m_list->setGridStyle(eventListStyle(m_resources.font(kRowFont)));
    GridCallbacks& cb = m_list->callbacks();
    cb.cellBackground = [this](int row, int column) {
        // The grid passes its own column index, while the paths are known by the table's index,
        // hence the mapping. Columns without a path return kNoColour and keep the look of their
        // row.
        const int path = pathOfEventColumn(m_list->gridModel().tableIndexOf(column));
        return path < 0 ? kNoColour : pathCellColour(row, path);
    };
}

// The path must be 0 to 3: it is both the offset from the first path column and the index into the
// live record.
int EventPage::pathCellColour(int row, int path) const {
    const bool acknowledged =
        !m_list->gridModel().rawCell(row, event_column::kPathA + path).empty();
    return pathCellBackground(acknowledged, m_live.record().paths[static_cast<std::size_t>(path)]);
}

void EventPage::refreshRows() {
    const int selected = m_list->selectedRow();
    // The event is remembered by number, because its row position can change with the new list.
    // The text is copied, as the rows it is read from are replaced below.
    const std::string selectedNumber =
        selected >= 0 ? std::string(m_list->gridModel().rawCell(selected, event_column::kNumber))
                      : std::string();
    const int scroll = m_list->verticalScrollBar()->value();
    std::vector<GridLocalRow> rows;
    rows.reserve(m_live.eventList().size());
    for (const EventRow& event : m_live.eventList().rows())
        rows.push_back({{event.cells.begin(), event.cells.end()}, false});
    m_list->gridModel().setLocalRows(std::move(rows));
    m_list->restoreScroll(scroll);
    // Empty when nothing was selected. If no row carries the number any more, the loop below ends
    // without selecting one.
    if (selectedNumber.empty()) return;
    for (int r = 0; r < rowCount(); ++r) {
        if (m_list->gridModel().rawCell(r, event_column::kNumber) != selectedNumber) continue;
        const QSignalBlocker block(m_list->selectionModel());
        m_list->selectionModel()->select(
            m_list->gridModel().index(r, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
}

void EventPage::tick() {
    // An unset std::function throws when called, so its presence is tested first. Ticks without a
    // relay device leave the count as it is.
    if (!m_cloudPoll.deviceConnected || !m_cloudPoll.deviceConnected()) return;
    ++m_cloudTicks;
    // While the page is shown, ticks 1 to 3 stop here and tick 4 asks. While it is hidden the
    // count runs on, say to 6, so the first tick after it is shown asks at once.
    if (m_cloudTicks < kCloudPollTicks || !isVisible()) return;
    m_cloudTicks = 0;
    if (m_cloudPoll.requestLog) m_cloudPoll.requestLog();
}

void EventPage::repaintPaths() {
    m_list->viewport()->update();
}

int EventPage::rowCount() const {
    return m_list->gridModel().rowCount();
}

QString EventPage::cellText(int row, int tableIndex) const {
    return QString::fromStdString(std::string(m_list->gridModel().rawCell(row, tableIndex)));
}

int EventPage::cellBackground(int row, int tableIndex, bool selected) const {
    const GridStyle& style = m_list->gridStyle();
    // The same two steps as in drawing: first the row's stripe or selection, then the path colour
    // laid over it.
    const CellColours rowLook = rowColours(style, row, selected, kNoColour, kNoColour);
    const int path = pathOfEventColumn(tableIndex);
    return cellColours(rowLook, kNoColour, path < 0 ? kNoColour : pathCellColour(row, path))
        .background;
}

}  // namespace ostrel::ui
