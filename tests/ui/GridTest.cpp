// The grid control offscreen: the style and colour rules, shortened texts, columns set up from
// a column table, finding rows and columns, the divider's autosize, the in-place editor's keys,
// and the column settings dialog with its buttons, ticks and placement.
#include "GuiTestSupport.h"

#include "core/ProfileFile.h"
#include "store/GridLayout.h"
#include "store/ParameterList.h"
#include "ui/grid/ColumnSettingsDialog.h"
#include "ui/grid/GridCellEditor.h"
#include "ui/grid/GridView.h"
#include "ui/widgets/CharacterLimit.h"
#include "ui/widgets/NamedPalette.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace ostrel::ui::test {
namespace {

constexpr int kAliceBlue = 0xF0F8FF;

// Position is the column's place on the screen, counted from 0, and is independent of its index in
// the table; -1 hides the column. Fields not set here keep their defaults.
GridColumn col(const char* key, const char* title, int width, int position) {
    GridColumn c;
    c.key = key;
    c.title = title;
    c.width = width;
    c.position = position;
    return c;
}

// Each inner list is one row, with its cells in column-table order and its tick cleared.
std::vector<GridLocalRow> rowsOf(std::initializer_list<std::vector<std::string>> cells) {
    std::vector<GridLocalRow> rows;
    for (const auto& c : cells) rows.push_back(GridLocalRow{c, false});
    return rows;
}

// The first member of a fixture that owns widgets: the application exists before them.
struct QApplicationFirst {
    // A fixture's members are constructed before SetUp runs, so the call in SetUp would come too
    // late for a widget that is itself a member.
    QApplicationFirst() { ensureQApplication(); }
};

// A null font pointer leaves the style without a font of its own. Text is black on the light base
// and white on the dark one, while the text of a selected row is chosen against the selection
// shade instead.
TEST(GridStyleRules, MadeFromOneBaseColour) {
    const GridStyle light = makeGridStyle(nullptr, kAliceBlue, true);
    EXPECT_EQ(light.evenBackground, kAliceBlue);
    EXPECT_EQ(light.oddBackground, shadeByPercent(kAliceBlue, 50));
    EXPECT_EQ(light.selectedBackground, shadeByPercent(kAliceBlue, -60));
    EXPECT_EQ(light.text, 0x000000);
    EXPECT_EQ(light.selectedText, 0xFFFFFF);  // the -60 % shade is dark
    EXPECT_TRUE(light.gridLines);
    EXPECT_EQ(light.gridLineColour, shadeByPercent(kAliceBlue, -10));
    EXPECT_FALSE(light.font.has_value());
    const GridStyle dark = makeGridStyle(nullptr, 0x191970, false);
    EXPECT_EQ(dark.text, 0xFFFFFF);
    EXPECT_EQ(dark.selectedText, 0xFFFFFF);
    EXPECT_FALSE(dark.gridLines);
}

// Unselected rows take the given colours and fall back to the style's where kNoColour is passed.
// In a selected row only a given text colour counts: it turns into the background, and black or
// white is put on it for contrast. A given background alone has no effect on a selected row, as
// the last case shows.
TEST(GridStyleRules, RowAndCellColours) {
    const GridStyle s = makeGridStyle(nullptr, kAliceBlue, true);
    struct Case {
        int row;
        bool selected;
        int text, background;
        CellColours expected;
    };
    const Case cases[] = {
        {0, false, kNoColour, kNoColour, {s.text, s.evenBackground}},
        {1, false, kNoColour, kNoColour, {s.text, s.oddBackground}},
        {1, true, kNoColour, kNoColour, {s.selectedText, s.selectedBackground}},
        {0, false, 0xDC143C, kNoColour, {0xDC143C, s.evenBackground}},
        {3, false, 0xFFFFFF, 0x483D8B, {0xFFFFFF, 0x483D8B}},
        // selected with an answer: the text colour becomes the background
        {0, true, 0xDC143C, kNoColour, {0xFFFFFF, 0xDC143C}},
        {0, true, 0xFFFFFF, 0x483D8B, {0x000000, 0xFFFFFF}},
        {0, true, kNoColour, 0x483D8B, {s.selectedText, s.selectedBackground}},
    };
    for (const Case& c : cases) {
        const CellColours got = rowColours(s, c.row, c.selected, c.text, c.background);
        EXPECT_EQ(got.text, c.expected.text) << c.row << c.selected << c.text;
        EXPECT_EQ(got.background, c.expected.background) << c.row << c.selected << c.text;
    }
    const CellColours row{0x000000, 0xFFFFFF};
    // A text colour alone replaces just the text. Once a background is chosen as well, the
    // requested text colour gives way to a readable one: black asked for on 0x000080 comes out
    // white.
    EXPECT_EQ(cellColours(row, 0x123456, kNoColour).text, 0x123456);
    const CellColours dark = cellColours(row, 0x000000, 0x000080);
    EXPECT_EQ(dark.text, 0xFFFFFF);  // forced by the chosen background
    EXPECT_EQ(dark.background, 0x000080);
}

TEST(GridStyleRules, LongTextIsShortenedWithDots) {
    ensureQApplication();
    QFont font;
    // A size in pixels keeps the measured widths independent of the screen's resolution.
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    const QString text(300, 'W');
    // The margin is taken off first, so the room is what remains for the text in a cell 100 pixels
    // wide. The dots have to fit into it too.
    const int room = 100 - GridView::kShortenMargin;
    const QString shown = shortenedText(text, metrics, room);
    EXPECT_TRUE(shown.endsWith("..."));
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    // The longest prefix that fits: one more character would not.
    const QString prefix = shown.chopped(3);
    EXPECT_GT(metrics.horizontalAdvance(text.left(prefix.size() + 1) + "..."), room);
    EXPECT_EQ(shortenedText("short", metrics, room), "short");
    // With no room at all the dots are still returned, although they do not fit.
    EXPECT_EQ(shortenedText(text, metrics, 0), "...");
}

class GridViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQApplication();
        columns = {col("a", "Alpha", 60, 1), col("b", "Beta", 80, -1), col("c", "Gamma", 70, 0)};
        view.resize(400, 200);
        view.setUpColumns(columns);
        view.gridModel().setLocalRows(
            rowsOf({{"1", "x", "one"}, {"2", "y", "two"}, {"3", "z", std::string(300, 'W')}}));
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Another list of the fixture's size, columns and rows (shown by the caller).
    void fillLikeView(GridView& other) {
        other.resize(view.size());
        other.setUpColumns(columns);
        other.gridModel().setLocalRows(view.gridModel().localRows());
    }
    QApplicationFirst app;
    GridColumns columns;
    GridView view;
};

TEST_F(GridViewTest, ColumnsInDisplayOrderHiddenOnesLeftOut) {
    const GridModel& m = view.gridModel();
    ASSERT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Gamma");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Alpha");
    EXPECT_EQ(view.horizontalHeader()->sectionSize(0), 70);
    EXPECT_EQ(view.horizontalHeader()->sectionSize(1), 60);
    // Cell text is asked for by display column: 0 is Gamma, whose text is the third cell of the
    // row.
    EXPECT_EQ(m.cellText(1, 0), "two");
    EXPECT_EQ(view.rowHeight(0), GridView::kDefaultRowHeight);

    // With the second argument true, an untitled column is put in front of the visible ones, which
    // makes three columns and moves Gamma to index 1.
    GridView leading;
    leading.setUpColumns(columns, true);
    ASSERT_EQ(leading.gridModel().columnCount(), 3);
    EXPECT_EQ(leading.horizontalHeader()->sectionSize(0), GridView::kLeadingColumnWidth);
    EXPECT_TRUE(
        leading.gridModel().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty());
}

TEST_F(GridViewTest, FindRowSelectedTextAndColumnUnderThePointer) {
    // findRow takes a display column, so 0 searches Gamma and 1 searches Alpha. It returns the
    // row, or -1 when nothing matches.
    EXPECT_EQ(view.findRow(0, "two"), 1);
    EXPECT_EQ(view.findRow(0, "Two"), -1);  // case-sensitive
    EXPECT_EQ(view.findRow(1, "3"), 2);
    // selectedCellText goes by column key instead of index, and gives an empty text while no row
    // is selected.
    EXPECT_TRUE(view.selectedCellText("c").isEmpty());
    view.selectRow(1);
    EXPECT_EQ(view.selectedCellText("c"), "two");
    EXPECT_EQ(view.selectedCellText("a"), "2");
    EXPECT_TRUE(view.selectedCellText("b").isEmpty());  // hidden
    const QHeaderView* header = view.horizontalHeader();
    // Gamma covers x from 0 to 69 and Alpha from 70 to 129, so 10 and 75 fall in different columns
    // and 200 lies past both.
    EXPECT_EQ(view.columnAtHeader(QPoint(10, header->height() / 2)), 0);
    EXPECT_EQ(view.columnAtHeader(QPoint(75, header->height() / 2)), 1);
    EXPECT_EQ(view.columnAtHeader(QPoint(200, header->height() / 2)), -1);  // past the last
    EXPECT_EQ(view.columnAtHeader(QPoint(10, header->height() + 5)), -1);   // below the header
    // columnUnderPointer takes no position, so the pointer itself is moved over Alpha, in screen
    // coordinates.
    QCursor::setPos(header->mapToGlobal(QPoint(75, header->height() / 2)));
    EXPECT_EQ(view.columnUnderPointer(), 1);
}

TEST_F(GridViewTest, ReadBackWidthsAndAutosize) {
    // Section 1 on the screen is Alpha, which is entry 0 of the table; reading the widths back has
    // to map one to the other.
    view.horizontalHeader()->resizeSection(1, 133);
    view.readBackWidths();
    EXPECT_EQ(columns[0].width, 133);
    EXPECT_EQ(columns[1].width, 80);  // hidden: untouched
    // The widest text among the rows in view, plus 15 pixels.
    view.autosizeColumn(1);
    const QFontMetrics metrics(view.font());
    // Alpha's cells are single digits, so the column becomes narrower than its own title: the
    // header text is not counted.
    EXPECT_EQ(view.horizontalHeader()->sectionSize(1), metrics.horizontalAdvance("3") + 15);
    // The header's signal is emitted directly, which stands for a double click on the divider and
    // must lead to the same autosize. Column 0 holds the 300 letters, and no upper limit cuts the
    // width.
    emit view.horizontalHeader()->sectionHandleDoubleClicked(0);
    EXPECT_EQ(view.horizontalHeader()->sectionSize(0),
              metrics.horizontalAdvance(QString(300, 'W')) + 15);
}

TEST_F(GridViewTest, OwnerDrawingShortensAndColoursRows) {
    view.setGridStyle(makeGridStyle(nullptr, kAliceBlue, true));
    // Returning kNoColour leaves a row to the style, so only row 1 departs from it.
    view.callbacks().rowBackground = [](int row) { return row == 1 ? 0x483D8B : kNoColour; };
    view.callbacks().rowText = [](int row) { return row == 1 ? 0xFFFFFF : kNoColour; };
    view.viewport()->repaint();
    const QImage image = view.viewport()->grab().toImage();
    saveScreenshot(view, "grid-owner-drawing");
    // Row 1 is drawn on dark slate blue; row 0 on alice blue; the grid line 10 % darker.
    EXPECT_EQ(image.pixelColor(30, 22 + 11).rgb() & 0xFFFFFF, 0x483D8Bu);
    // The mask drops the alpha byte, leaving 0xRRGGBB to compare. Here y = 11 is the middle of row
    // 0, and 22 more is the middle of row 1.
    EXPECT_EQ(image.pixelColor(30, 11).rgb() & 0xFFFFFF, static_cast<unsigned>(kAliceBlue));
    // x = 69 is the last pixel of the 70 pixel wide first column, where the vertical grid line is
    // drawn.
    EXPECT_EQ(image.pixelColor(69, 5).rgb() & 0xFFFFFF,
              static_cast<unsigned>(shadeByPercent(kAliceBlue, -10)));
}

QImage viewportImage(GridView& view) {
    view.viewport()->repaint();
    return view.viewport()->grab().toImage();
}

// Rows drawn once are copied in later paints: a row that changed in any way the eye can see is
// drawn anew, exactly as a list that shows it from the start.
TEST_F(GridViewTest, RowsDrawnBeforeFollowEveryChange) {
    const auto dark = [](int row) { return row == 0 ? 0x483D8B : kNoColour; };
    struct Case {
        const char* name;
        std::function<void(GridView&)> change;
    };
    const std::vector<Case> cases = {
        {"text", [](GridView& v) { v.gridModel().setLocalCell(1, 2, "TWO"); }},
        {"selection", [](GridView& v) { v.selectRow(1); }},
        {"row moved", [](GridView& v) { v.gridModel().moveLocalRow(0, 1); }},
        {"row colour", [&](GridView& v) { v.callbacks().rowBackground = dark; }},
        {"column width", [](GridView& v) { v.horizontalHeader()->resizeSection(0, 90); }},
        {"column font",
         [](GridView& v) {
             static QFont bold = [] {
                 QFont f;
                 f.setPixelSize(15);
                 f.setBold(true);
                 return f;
             }();
             v.callbacks().cellFont = [](int, int column) { return column == 0 ? &bold : nullptr; };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridView changed;
        fillLikeView(changed);
        changed.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&changed));
        const QImage before = viewportImage(changed);
        c.change(changed);
        const QImage after = viewportImage(changed);
        EXPECT_NE(after, before);

        GridView fresh;
        fillLikeView(fresh);
        c.change(fresh);
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        EXPECT_EQ(after, viewportImage(fresh));
    }
}

// A text a few pixels wider than its column's room runs past the last column onto the ground
// beside the rows, in the first paint and in every later one.
TEST_F(GridViewTest, TextPastTheLastColumnShowsInEveryPaint) {
    const int dots = QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("..."));
    view.horizontalHeader()->resizeSection(1, dots + 3);  // room for less than the dots
    view.callbacks().rowBackground = [](int) { return 0x483D8B; };
    const int right = view.columnViewportPosition(1) + view.columnWidth(1);
    for (int paint = 0; paint < 2; ++paint) {
        SCOPED_TRACE(paint);
        const QImage image = viewportImage(view);
        EXPECT_EQ(image.pixelColor(right + 1, GridView::kTextTop + 2).rgb() & 0xFFFFFF, 0x483D8Bu);
    }
}

// Texts drawn once are kept up to a limit; past it the list makes room while it draws, and every
// text still shows as it is, as in a list that shows them from the start.
TEST_F(GridViewTest, ManyChangedTextsStillShowAsTheyAre) {
    for (int turn = 0; turn < 1200; ++turn) {  // two new texts a turn: the limit is passed
        view.gridModel().setLocalCell(0, 2, "first " + std::to_string(turn));
        view.gridModel().setLocalCell(
            1, 2, std::string(static_cast<std::size_t>(turn % 40), 'W') + std::to_string(turn));
        viewportImage(view);
    }
    GridView fresh;
    fillLikeView(fresh);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    EXPECT_EQ(viewportImage(view), viewportImage(fresh));
}

class CellEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQApplication();
        // Size accepts 10 to 999 in steps of 5, with at most three digits. These limits decide the
        // numbers in the Enter tests.
        GridColumn size = col("size", "Size", 60, 0);
        size.kind = cell_kind::kNumber;
        size.maxLength = 3;
        size.minimum = 10;
        size.maximum = 999;
        size.step = 5;
        GridColumn align = col("align", "Align", 80, 1);
        align.kind = cell_kind::kChoice;
        align.choices = {"left", "right", "center"};
        // The highest index into the three choices.
        align.maximum = 2;
        GridColumn name = col("name", "Name", 100, 2);
        columns = {size, align, name};
        view.resize(400, 120);
        view.setUpColumns(columns);
        std::vector<GridLocalRow> rows;
        rows.reserve(30);
        // Thirty rows do not fit into a view 120 pixels high, so there is something to scroll.
        for (int i = 0; i < 30; ++i) rows.push_back(GridLocalRow{{"50", "left", "n"}, false});
        view.gridModel().setLocalRows(std::move(rows));
        connect();
        view.show();
        view.activateWindow();
        // The focus tests need an active window, as a widget gets the keyboard focus only within
        // one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    // Records each commit as "row:column=text", so a test can check both what was written and that
    // nothing was.
    void connect() {
        QObject::connect(&view, &GridView::cellCommitted,
                         [this](int row, int column, const QString& t) {
                             commits.push_back(std::to_string(row) + ":" + std::to_string(column) +
                                               "=" + t.toStdString());
                         });
    }
    // Opens the Size editor of a row and returns its line edit, or null when no editor was opened.
    QLineEdit* openSize(int row = 0) {
        GridCellEditor* editor = view.editCell(row, 0);
        return editor ? editor->lineEdit() : nullptr;
    }
    QApplicationFirst app;
    GridColumns columns;
    GridView view;
    std::vector<std::string> commits;
};

// Enter first corrects the number and writes it only if no correction was needed. A value below
// the minimum is raised to it, and others go down to a multiple of the step: 123 becomes 120,
// although 125 is nearer. A corrected value stays in the open editor, so the user sees it before a
// second Enter accepts it.
TEST_F(CellEditorTest, SizeEnterRules) {
    struct Step {
        const char* typed;
        const char* shown;  // after Enter
        bool open;
    };
    // 7 shows 10 and stays; Enter again writes 10. 123 shows 120; 125 is written at once.
    const std::vector<std::vector<Step>> runs = {
        {{"7", "10", true}, {nullptr, "10", false}},
        {{"123", "120", true}},
        {{"125", "125", false}},
    };
    for (const auto& run : runs) {
        commits.clear();
        QLineEdit* edit = openSize();
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->hasSelectedText());  // the cell's text is selected
        EXPECT_EQ(edit->font().pixelSize(), view.editorFont().pixelSize());
        for (const Step& step : run) {
            // A null text means that Enter is pressed again on what the editor already shows.
            if (step.typed) {
                edit->selectAll();
                QTest::keyClicks(edit, step.typed);
            }
            QTest::keyClick(edit, Qt::Key_Return);
            if (step.open) {
                EXPECT_EQ(edit->text(), step.shown);
                EXPECT_NE(view.cellEditor(), nullptr);
            } else {
                EXPECT_EQ(view.cellEditor(), nullptr);
                // Exactly one commit is expected, so a value written twice would fail here.
                ASSERT_EQ(commits.size(), 1u);
                EXPECT_EQ(commits[0], std::string("0:0=") + step.shown);
                EXPECT_EQ(view.gridModel().cellText(0, 0), step.shown);
            }
        }
        // The 123 run ends with its editor still open; closing it lets the next run start with a
        // new one.
        view.closeCellEditor();
    }
}

TEST_F(CellEditorTest, TypingEscapeArrowsAndFocusLoss) {
    QLineEdit* edit = openSize();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "1a2b3c4");
    EXPECT_EQ(edit->text(), "123");  // letters dropped, at most 3 digits
    // Counts the UTF-16 units taken by the first two characters: 'a' is one unit and the emoji a
    // surrogate pair, together 3. The literal is split because 'b' is a hex digit and would
    // otherwise be read as part of the \x80 escape.
    EXPECT_EQ(unitsOfCharacters(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                  "b"),
                                2),
              3);
    // Backspace leaves "12", Left puts the cursor between the digits and Delete removes the 2. The
    // editing keys must get past the filter that drops letters.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "1");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(view.cellEditor(), nullptr);
    EXPECT_TRUE(commits.empty());
    EXPECT_EQ(view.gridModel().cellText(0, 0), "50");

    // Up closes without writing unless the owner asks for it.
    edit = openSize();
    // The old text is selected when the editor opens, so typing replaces the 50 instead of adding
    // to it.
    QTest::keyClicks(edit, "85");
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(view.cellEditor(), nullptr);
    EXPECT_TRUE(commits.empty());
    // The third argument is the owner's request to have Up and Down write the value. 85 is in
    // range and a multiple of 5, so it goes through uncorrected.
    GridCellEditor* editor = view.editCell(0, 0, true);
    QTest::keyClicks(editor->lineEdit(), "85");
    QTest::keyClick(editor->lineEdit(), Qt::Key_Down);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], "0:0=85");

    // Losing the focus closes a text field without change.
    commits.clear();
    edit = openSize(1);
    QTest::keyClicks(edit, "95");
    view.setFocus();
    // Pending events are handled before the check, so that a close put off to the event loop has
    // happened too.
    QApplication::processEvents();
    EXPECT_EQ(view.cellEditor(), nullptr);
    EXPECT_TRUE(commits.empty());
    // The focus stays where it went.
    QLineEdit other(&view);
    // This field is a child of the view but lives on the stack. It is destroyed at the end of the
    // test, before the fixture's view, and so leaves the parent's list in time.
    other.show();
    edit = openSize(2);
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(view.cellEditor(), nullptr);
    // Closing the editor must not pull the focus back to the grid when the user has moved to
    // another field.
    EXPECT_EQ(QApplication::focusWidget(), &other);
}

// A choice differs from a text field in one point: losing the focus writes the chosen entry
// instead of dropping it. The commit carries the entry's text, not its index.
TEST_F(CellEditorTest, ChoiceListWritesOnEnterAndOnFocusLoss) {
    GridCellEditor* editor = view.editCell(0, 1);
    ASSERT_NE(editor, nullptr);
    QComboBox* combo = editor->comboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "left");
    combo->setCurrentIndex(2);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(commits, (std::vector<std::string>{"0:1=center"}));
    editor = view.editCell(1, 1);
    // Index 1 is "right". No key is pressed this time, so the commit can come only from the focus
    // change.
    editor->comboBox()->setCurrentIndex(1);
    view.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(commits.back(), "1:1=right");
    EXPECT_EQ(view.gridModel().cellText(1, 1), "right");
}

TEST_F(CellEditorTest, ScrollingClosesTheEditor) {
    QLineEdit* edit = openSize();
    QTest::keyClicks(edit, "77");
    // The typed 77 is dropped, because scrolling moves the cell away from under its editor.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_EQ(view.cellEditor(), nullptr);
    EXPECT_TRUE(commits.empty());
}

class ColumnSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQApplication();
        // The table starts out equal to the built-in one, and the defaults are written to the ini
        // file, so a test sees only the changes it makes itself.
        columns = expertColumns();
        layout.writeDefault(builtIn);
    }
    // The index is that of the table column whose row is to be selected at the start; -1 names
    // none. The dialog is shown without running its own event loop, so the test goes on while it
    // is open and reads result() afterwards.
    std::unique_ptr<ColumnSettingsDialog> open(int tableIndex) {
        auto dialog =
            std::make_unique<ColumnSettingsDialog>(columns, builtIn, layout, tableIndex, QFont());
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Puts each row into one string of tick, table index, title, width and alignment, so that
    // order and content are compared together.
    std::vector<std::string> rowTexts(const ColumnSettingsDialog& d) const {
        std::vector<std::string> texts;
        for (const GridLocalRow& r : d.list()->gridModel().localRows())
            texts.push_back((r.checked ? "[x] " : "[ ] ") + r.cells[0] + " " + r.cells[1] + " " +
                            r.cells[2] + " " + r.cells[3]);
        return texts;
    }
    // The order of these members matters: the ini file lies in the directory, and the layout works
    // on the ini file.
    TempDir dir;
    ProfileFile gui{dir.file("gui.ini")};
    GridLayout layout{gui, "LISTVIEW_ADVANCE"};
    const GridColumns builtIn = expertColumns();
    GridColumns columns;
};

TEST_F(ColumnSettingsTest, TextsRowsAndPreselection) {
    auto d = open(expert_column::kDevice);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Lista ablak fejléc beállítás"));
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    for (const auto& [name, text] :
         std::vector<std::pair<const char*, const char*>>{{"saveButton", "Mentés"},
                                                          {"defaultButton", "Alapérték"},
                                                          {"exitButton", "Kilépés"},
                                                          {"upButton", "Fel"},
                                                          {"downButton", "Le"}})
        EXPECT_EQ(child<QPushButton>(*d, name)->text(), QString::fromUtf8(text));
    const GridModel& m = d->list()->gridModel();
    ASSERT_EQ(m.columnCount(), 4);
    const char* headers[] = {"ID.", "Header", "Size", "Align"};
    const int widths[] = {40, 120, 40, 50};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
        EXPECT_EQ(d->list()->horizontalHeader()->sectionSize(c), widths[c]);
    }
    // Visible columns come first in display order, followed by the hidden ones in table order. The
    // number after the tick is the table index, which is why 1 and 2 stand below 6.
    EXPECT_EQ(rowTexts(*d),
              (std::vector<std::string>{"[x] 0 ID 50 left", "[x] 3 Name 250 left",
                                        "[x] 4 Value 120 left", "[x] 5 Device 120 left",
                                        "[x] 6 Default 120 left", "[ ] 1 Group 100 left",
                                        "[ ] 2 Parameter 100 left", "[ ] 7 File 120 left"}));
    // Device has table index 5 but stands in row 3, so the preselection has to look up the row.
    EXPECT_EQ(d->list()->selectedRow(), 3);
    saveScreenshot(*d, "column-settings-dialog");
    // The in-place editors over their cells.
    d->show();
    GridCellEditor* size = d->list()->editCell(3, ColumnSettingsDialog::kSizeColumn);
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(size->lineEdit()->alignment() & Qt::AlignRight);  // as the column shows it
    QApplication::processEvents();
    saveScreenshot(*d, "column-settings-size-editor");
    GridCellEditor* align = d->list()->editCell(3, ColumnSettingsDialog::kAlignColumn);
    ASSERT_NE(align, nullptr);
    QApplication::processEvents();
    saveScreenshot(*d, "column-settings-align-editor");
    d->list()->closeCellEditor();
}

TEST_F(ColumnSettingsTest, TicksMovesAndSave) {
    auto d = open(-1);
    GridView* list = d->list();
    GridModel& m = list->gridModel();
    // Unticking the required ID column ticks it again.
    m.setChecked(0, false);
    EXPECT_TRUE(m.isChecked(0));
    m.setChecked(1, false);  // Name hidden
    EXPECT_FALSE(m.isChecked(1));
    // The "ID." header ticks every row.
    emit list->horizontalHeader()->sectionClicked(0);
    for (int r = 0; r < m.rowCount(); ++r) EXPECT_TRUE(m.isChecked(r)) << r;
    // A click on a row's box ticks or clears it.
    const QRect box = GridDelegate::checkRect(list->visualRect(m.index(7, 0)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(m.isChecked(7));  // File stays hidden

    // Moving the first row up does nothing; down moves it and keeps it selected.
    list->selectRow(0);
    child<QPushButton>(*d, "upButton")->click();
    EXPECT_EQ(rowTexts(*d)[0], "[x] 0 ID 50 left");
    child<QPushButton>(*d, "downButton")->click();
    EXPECT_EQ(rowTexts(*d)[1], "[x] 0 ID 50 left");
    EXPECT_EQ(list->selectedRow(), 1);
    list->selectRow(7);
    child<QPushButton>(*d, "downButton")->click();
    EXPECT_EQ(list->selectedRow(), 7);  // the bottom row stays

    // Enter edits Size of the selected row; double click edits Align.
    list->selectRow(1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(list->cellEditor(), nullptr);
    QLineEdit* size = list->cellEditor()->lineEdit();
    ASSERT_NE(size, nullptr);
    size->selectAll();
    QTest::keyClicks(size, "65");
    QTest::keyClick(size, Qt::Key_Return);
    // Row 2 is Value. The second alignment choice is right, and enter() does the same as the key.
    emit list->cellDoubleClicked(2, ColumnSettingsDialog::kAlignColumn);
    ASSERT_NE(list->cellEditor(), nullptr);
    list->cellEditor()->comboBox()->setCurrentIndex(1);
    list->cellEditor()->enter();

    child<QPushButton>(*d, "saveButton")->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Saving numbers the ticked rows from the top: Name 0, ID 1, Value 2, Device 3, Default 4,
    // Group 5 and Parameter 6. File is not ticked and gets the hidden position.
    EXPECT_EQ(columns[expert_column::kName].position, 0);
    EXPECT_EQ(columns[expert_column::kId].position, 1);
    EXPECT_EQ(columns[expert_column::kId].width, 65);
    EXPECT_EQ(columns[expert_column::kValue].alignment, grid_align::kRight);
    // kSection is the column titled Group.
    EXPECT_EQ(columns[expert_column::kSection].position, 5);  // re-ticked by the header
    EXPECT_EQ(columns[expert_column::kFile].position, kHiddenPosition);
    // Each key is a table index, and its value holds width, alignment and position. "120,1,2" is
    // thus Value at 120 pixels, aligned right, in the third place.
    EXPECT_EQ(gui.read("LISTVIEW_ADVANCE", "0"), "65,0,1");
    EXPECT_EQ(gui.read("LISTVIEW_ADVANCE", "4"), "120,1,2");
    EXPECT_EQ(gui.read("LISTVIEW_ADVANCE", "7"), "120,0,-1");
}

TEST_F(ColumnSettingsTest, DefaultAndExit) {
    // Key 3 is Name. Its stored width of 400 differs from the built-in 250, so it shows whether a
    // button kept or reset the settings.
    gui.write("LISTVIEW_ADVANCE", "3", "400,2,0");
    layout.load(columns, builtIn);
    auto exit = open(expert_column::kName);
    // Exit leaves both the loaded table and the stored entry as they were.
    child<QPushButton>(*exit, "exitButton")->click();
    EXPECT_EQ(exit->result(), QDialog::Rejected);
    EXPECT_EQ(columns[expert_column::kName].width, 400);
    EXPECT_TRUE(gui.read("LISTVIEW_ADVANCE", "3"));

    auto reset = open(expert_column::kName);
    // Default also closes the dialog as accepted, because it changes the table. The stored entry
    // is removed, not overwritten with the built-in values.
    child<QPushButton>(*reset, "defaultButton")->click();
    EXPECT_EQ(reset->result(), QDialog::Accepted);
    EXPECT_FALSE(gui.read("LISTVIEW_ADVANCE", "3"));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].width, builtIn[i].width) << i;
        EXPECT_EQ(columns[i].position, builtIn[i].position) << i;
    }
}

// Escape would normally close a dialog, and Tab in a table view would normally step from cell to
// cell. In this list both just hand the focus on.
TEST_F(ColumnSettingsTest, EscapeAndTabInTheListMoveTheFocus) {
    auto d = open(0);
    d->list()->setFocus();
    QTest::keyClick(d->list(), Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_NE(QApplication::focusWidget(), d->list());
    // Escape has moved the focus away, so it is put back before Tab is tried.
    d->list()->setFocus();
    QTest::keyClick(d->list(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), d->list());
}

// The dialog is centred on the pointer and starts 20 pixels below it: 640 - 400 / 2 = 440 and 100
// + 20 = 120. Near an edge it is pushed back: 50 - 200 = -150 becomes 0, and 1270 - 200 = 1070
// becomes 860. At the bottom no gap is kept: 700 + 20 is cut to 800 - 300 = 500.
TEST(ColumnSettingsPlacement, CentredBelowThePointerWithinTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize size(400, 300);
    struct Case {
        QPoint pointer;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{640, 100}, {440, 120}},
        {{50, 100}, {0, 120}},                  // never left of the screen
        {{1270, 100}, {1280 - 20 - 400, 120}},  // 20 pixels from the right edge
        {{640, 700}, {440, 500}},               // kept on the screen at the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(columnSettingsPosition(c.pointer, size, screen), c.topLeft) << c.pointer.x();
}

}  // namespace
}  // namespace ostrel::ui::test
