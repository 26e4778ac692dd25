#pragma once
// The grid control: a table view over a GridModel whose rows are drawn by the grid style and
// the owner's drawing callbacks (row and cell text colour, background and font), never with a
// widget per cell. It sets its columns up from a column table, finds rows, gives the selected
// row's text in a column, resizes a column to its widest visible text on a divider double
// click, edits a cell in place and, when registered, opens the column settings from its
// header's right click.
#include "GridModel.h"
#include "GridStyle.h"
#include "store/CellEditRules.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::ui {

class GridCellEditor;
class GridRegistry;

// The owner-drawing callbacks; each answers kNoColour (or no font) when it has no preference.
// Columns are model columns (display positions, after a leading column).
struct GridCallbacks {
    std::function<int(int row)> rowText;
    std::function<int(int row)> rowBackground;
    std::function<const QFont*(int row)> rowFont;
    std::function<int(int row, int column)> cellText;
    std::function<int(int row, int column)> cellBackground;
    std::function<const QFont*(int row, int column)> cellFont;
};

class GridView;

// Draws each cell by the rules of owner drawing; the colours and fonts of a row are worked out
// once per row and paint.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridView& view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Where a model column lies in the viewport.
    struct ColumnSpan {
        int column;
        int x;
        int width;
    };
    // A whole row at once: its ground in one piece, then each cell (the view draws the lines).
    void paintRow(QPainter* painter, QStyleOptionViewItem& option, int row, const QRect& rowRect,
                  const std::vector<ColumnSpan>& spans) const;
    // Forgets the colours of the last row and the device's pixel ratio (a new paint begins).
    void beginPaint() const {
        m_cachedRow = -1;
        m_pixelRatio = 0;
        ++m_paintNumber;
    }
    // The fonts or colours changed: what was measured and drawn before is forgotten.
    void forgetDrawing();
    // The rectangle of the check box in a cell of the first column.
    static QRect checkRect(const QRect& cell);
    // The font a cell is drawn in: the cell's, else the row's, else the list's.
    const QFont& fontOf(int row, int column) const;
    const QFontMetrics& metricsOf(const QFont& font) const;

private:
    struct RowLook {
        CellColours colours;
        const QFont* font = nullptr;
    };
    const RowLook& lookOf(int row, bool selected) const;
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, int row, int column,
                   bool rowFilled) const;
    struct DrawnText {
        QImage image;
        int width = 0;
        std::uint64_t lastPaint = 0;  // the number of the last paint that drew it
    };
    static QStaticText laidOut(const QString& text, const QFont& font);
    // The text (UTF-8) on its ground as an opaque image, shortened to its room, kept for the
    // next paints.
    const DrawnText& drawnText(std::string_view text, const QFont& font, const CellColours& colours,
                               int room, int height, qreal pixelRatio) const;

    GridView& m_view;
    mutable int m_cachedRow = -1;
    mutable bool m_cachedSelected = false;
    mutable RowLook m_cachedLook;
    // The metrics of the fonts the callbacks give (fonts that live as long as the list).
    struct MeasuredFont {
        const QFont* font;
        QFontMetrics metrics;
        int lineHeight;
    };
    const MeasuredFont& measured(const QFont& font) const;
    mutable std::vector<MeasuredFont> m_metrics;
    static constexpr qsizetype kDrawnCacheLimit = 2048;  // texts per font
    struct DrawnKey {
        std::string text;
        int colour;
        int background;
        int room;
        int height;
        qreal pixelRatio;
        bool operator==(const DrawnKey&) const = default;
        friend size_t qHash(const DrawnKey& k, size_t seed = 0) {
            return qHashMulti(seed, qHashBits(k.text.data(), k.text.size(), seed), k.colour,
                              k.background, k.room, k.height, k.pixelRatio);
        }
    };
    using DrawnCache = QHash<DrawnKey, DrawnText>;
    // Makes room in a full cache: forgets the texts the last two paints did not draw.
    void forgetUnshownTexts(DrawnCache& cache) const;
    mutable QHash<const QFont*, DrawnCache> m_drawn;
    // The last font's cache, and the key and text reused from cell to cell (no allocation for
    // the texts drawn before).
    mutable const QFont* m_lastFont = nullptr;
    mutable DrawnCache* m_lastCache = nullptr;
    mutable DrawnKey m_probe{};
    mutable std::string m_scratch;
    mutable qreal m_pixelRatio = 0;
    mutable std::uint64_t m_paintNumber = 0;
    // The painter new texts are drawn with, on an image at least `size` device pixels large.
    QPainter& sketchPainter(QSize size, qreal pixelRatio) const;
    static constexpr QSize kSketchSize{512, 64};
    mutable QImage m_sketch;
    mutable QPainter m_sketchPainter;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kLeadingColumnWidth = 40;
    static constexpr int kAutosizeExtra = 15;
    static constexpr int kLabelMargin = 6;
    static constexpr int kFirstColumnIndent = 2;
    static constexpr int kTextTop = 3;
    static constexpr int kRightInset = 5;
    static constexpr int kShortenMargin = 10;
    static constexpr int kDefaultRowHeight = 22;

    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    GridModel& gridModel() { return m_model; }
    const GridModel& gridModel() const { return m_model; }

    // Empties the list and inserts the visible columns of the table in display order (after an
    // unnamed 40-pixel leading column when asked), each with its title, width and alignment.
    // The table is kept by the caller.
    void setUpColumns(GridColumns& columns, bool leadingColumn = false);
    GridColumns* columnTable() const { return m_columns; }

    void setGridStyle(const GridStyle& style);
    const GridStyle& gridStyle() const { return m_style; }
    GridCallbacks& callbacks() { return m_callbacks; }
    const GridCallbacks& callbacks() const { return m_callbacks; }
    void setRowHeight(int pixels);
    // The font of in-place editors.
    void setEditorFont(const QFont& font) { m_editorFont = font; }
    const QFont& editorFont() const { return m_editorFont; }
    void setSeparators(const CellSeparators& separators) { m_separators = separators; }
    // Escape moves the focus to the next control instead of reaching the dialog.
    void setEscapeMovesFocus(bool moves) { m_escapeMovesFocus = moves; }

    // The rows of a query result (kept by the caller); the list is told its row count.
    void showResult(const ResultSet& rows, const GridQuery& query);
    // Lays the rows out now and scrolls to the value (kept within the new range).
    void restoreScroll(int value);

    // The first row whose cell in the model column is exactly the text (case-sensitive), -1.
    int findRow(int column, const QString& text) const;
    // The formatted text of the selected row's cell in the column with that key; empty when no
    // row is selected or the column is not shown.
    QString selectedCellText(std::string_view key) const;
    int selectedRow() const;
    void selectRow(int row);

    // The model column of the header under the mouse pointer, -1 when the pointer is not over
    // the header or lies past the last column.
    int columnUnderPointer() const;
    int columnAtHeader(const QPoint& headerPosition) const;
    // Every visible column of the table takes the width the list shows for it.
    void readBackWidths();
    // The column's width becomes its widest text among the rows in view, plus 15 pixels.
    void autosizeColumn(int column);

    // Opens the in-place editor over the cell; the text it writes goes into a local row's cell
    // and to cellCommitted.
    GridCellEditor* editCell(int row, int column, bool commitOnUpDown = false);
    GridCellEditor* cellEditor() const { return m_editor; }
    void closeCellEditor();

    // Set by the registry: the header's right click opens the column settings.
    void setRegistry(GridRegistry* registry);
    bool isRegistered() const;
    // Runs the column settings for the column; true when they were saved or reset, and then
    // the columns are set up again (columnsRebuilt follows).
    bool openColumnSettings(int column);

signals:
    void cellCommitted(int row, int column, const QString& text);
    void cellDoubleClicked(int row, int column);
    void enterPressed(int row);
    void rowContextMenu(int row, const QPoint& globalPosition);
    // The column settings changed the columns: the owner fills the rows again.
    void columnsRebuilt();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyWidths();
    const QFont& listFont() const;

    GridModel m_model;
    GridDelegate* m_delegate;
    GridColumns* m_columns = nullptr;
    GridStyle m_style;
    GridCallbacks m_callbacks;
    QFont m_editorFont;
    CellSeparators m_separators;
    GridCellEditor* m_editor = nullptr;
    QPointer<GridRegistry> m_registry;
    // Of the paint under way: the shown columns and the grid lines.
    std::vector<GridDelegate::ColumnSpan> m_spans;
    std::vector<QRect> m_lines;
    bool m_escapeMovesFocus = false;

    friend class GridDelegate;
};

}  // namespace ostrel::ui
