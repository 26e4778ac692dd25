// The Expert page in the real window offscreen: the list and its filters on the shipped
// catalogue, the row drawing by difference class, double click and Enter into the edit dialog,
// "Set default", the header's column settings, the reload requests and the saved layout.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "core/ProfileFile.h"
#include "store/ParameterList.h"
#include "store/ParameterStore.h"
#include "store/ParameterTables.h"
#include "ui/dialogs/ParameterEditDialog.h"
#include "ui/grid/ColumnSettingsDialog.h"
#include "ui/pages/ExpertPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

// Runs the Expert page in a started and logged-in window and checks its list, filters, drawing,
// editing and column layout against the parameter database. Tests prepare data with SQL behind the
// page's back, so the grid has to be refilled by a reload, a refresh or a filter change before it
// is read; edits made through the page are checked in the grid and in the database. Rows are
// addressed by parameter id, because row numbers shift with the filters. Dialogs are answered by
// functions queued in gui.dialogDrivers before the action that opens them, and a function still
// queued afterwards means that nothing opened.
class ExpertPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gui.startAndLogin());
        // A fixed size keeps the rows that the mouse and pixel tests aim at within the viewport.
        gui.window().resize(1100, 760);
        gui.window().show();
        gui.window().selectPage(page::kExpert);
        page = static_cast<ExpertPage*>(gui.window().pageWindow(page::kExpert));
        ASSERT_NE(page, nullptr);
        list = page->list();
    }
    ToolCore& core() { return gui.app().core(); }
    // Asked anew at each call, because a change of the main version switches to another table.
    std::string table() { return std::string(core().store().currentTable()); }
    // Reads the database and not the grid, so a test can tell a stored value from one that is only
    // displayed.
    std::string value(long long id, const char* column = "value") {
        return core().database().selectValue(table(), column, "id=?1",
                                             {static_cast<std::int64_t>(id)});
    }
    // The page is not told of the change: the grid keeps its old texts until it is refilled.
    void exec(const std::string& sql) { core().database().executeStatement(sql); }
    // In display order and with the group headers, which are rows with ids of their own, such as
    // 1000 and 1100.
    std::vector<long long> ids() {
        std::vector<long long> out;
        for (int r = 0; r < list->gridModel().rowCount(); ++r) out.push_back(page->rowId(r));
        return out;
    }
    // Returns -1 when the current filters leave the row out. A result is good only until the next
    // refill.
    int rowOf(long long id) {
        for (int r = 0; r < list->gridModel().rowCount(); ++r)
            if (page->rowId(r) == id) return r;
        return -1;
    }
    // The cell's position is usable only while the row is in view, since the event goes to a point
    // of the viewport.
    void doubleClick(int row) {
        const QRect cell = list->visualRect(list->gridModel().index(row, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The title must be in the selector: findText() gives -1 for an unknown one, and index -1
    // means no selection, not an error.
    void selectGroup(const QString& title) {
        QComboBox* groups = page->groupSelector();
        groups->setCurrentIndex(groups->findText(title));
    }

    // Declared before the two pointers below, which point into its window and are set in SetUp.
    GuiApp gui;
    ExpertPage* page = nullptr;
    GridView* list = nullptr;
};

TEST_F(ExpertPageTest, ListsTheEnabledRowsWithTheirColumns) {
    const GridModel& m = list->gridModel();
    ASSERT_EQ(m.columnCount(), 5);
    const char* headers[] = {"ID", "Name", "Value", "Device", "Default"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
    EXPECT_EQ(list->rowHeight(0), ExpertPage::kRowHeight);
    const std::vector<long long> shown = ids();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 1000);
    // Ids from 4100 up are the expansion rows, which stay out until their check box is set.
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](long long id) { return id >= 4100; }));
    EXPECT_EQ(m.cellText(rowOf(1001), 1), "Device name");
    EXPECT_EQ(m.cellText(rowOf(1001), 2), "OSTREL");
    EXPECT_TRUE(m.cellText(rowOf(1001), 3).isEmpty());  // never read
    // The group selector: an empty entry, then the titles; nothing selected.
    QComboBox* groups = page->groupSelector();
    // Index -1 is "nothing selected" and differs from index 0, which is a real entry with an empty
    // text.
    EXPECT_EQ(groups->currentIndex(), -1);
    EXPECT_TRUE(groups->itemText(0).isEmpty());
    EXPECT_EQ(groups->itemText(1), "System");
    EXPECT_EQ(groups->findText("Expansion bus"), -1);
}

// From the start, and whenever every group is listed, the selector says so instead of showing
// an empty field.
TEST_F(ExpertPageTest, GroupSelectorShowsThatEveryGroupIsListed) {
    QComboBox* groups = page->groupSelector();
    const auto drawn = [&] { return groups->grab().toImage(); };
    // Drawn with its text, and drawn differently from the same selector without a text.
    const auto showsAllGroups = [&] {
        // The placeholder is taken away for one picture and put back at once. Comparing the
        // pictures proves that the text is painted and not merely set; without putting it back,
        // the next call would find an empty text.
        const QString text = groups->placeholderText();
        const QImage shown = drawn();
        groups->setPlaceholderText(QString());
        const QImage empty = drawn();
        groups->setPlaceholderText(text);
        return groups->currentIndex() == -1 && text == "(all groups)" && shown != empty;
    };
    EXPECT_TRUE(showsAllGroups());
    const int all = list->gridModel().rowCount();
    selectGroup("Ethernet");
    EXPECT_LT(list->gridModel().rowCount(), all);
    const QImage ethernet = drawn();
    // Choosing the empty entry does not leave it selected: the selector returns to index -1, which
    // the lambda requires, and so shows its placeholder again.
    groups->setCurrentIndex(0);  // the empty entry
    EXPECT_TRUE(showsAllGroups());
    EXPECT_EQ(list->gridModel().rowCount(), all);
    EXPECT_NE(drawn(), ethernet);
    child<QCheckBox>(*page, "expansionCheck")->setChecked(true);
    EXPECT_TRUE(showsAllGroups());
    // refreshTitle() follows the change of version so that the window and the page take it up; the
    // refilled selector must again have nothing selected.
    core().setMainVersion(1);
    gui.window().refreshTitle();
    EXPECT_TRUE(showsAllGroups());
    saveScreenshot(*groups, "expert-group-selector");
}

TEST_F(ExpertPageTest, GroupExpansionAndDifferenceFilters) {
    selectGroup("Ethernet");
    std::vector<long long> shown = ids();
    ASSERT_FALSE(shown.empty());
    // A group runs from its header to just before the next one, here from 1100 to below 1200.
    EXPECT_EQ(shown.front(), 1100);
    EXPECT_LT(shown.back(), 1200);

    // Checking "Expansion module" refills the selector first (the chosen group is gone).
    child<QCheckBox>(*page, "expansionCheck")->setChecked(true);
    QComboBox* groups = page->groupSelector();
    EXPECT_NE(groups->findText("Expansion bus"), -1);
    EXPECT_EQ(groups->currentIndex(), -1);
    shown = ids();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](long long id) { return id >= 4100; }));
    // The last group lists its rows to the end of the table.
    selectGroup("Expansion module #4");
    shown = ids();
    // At least one parameter has to follow the header row.
    ASSERT_GT(shown.size(), 1u);
    EXPECT_EQ(shown.front(), 4500);

    groups->setCurrentIndex(0);
    child<QCheckBox>(*page, "expansionCheck")->setChecked(false);
    // Device values are made equal to the defaults everywhere and one value is then changed, so
    // row 1001 alone differs from the device and also from the default. Group headers drop out
    // under these filters.
    exec("UPDATE " + table() + " SET device_value=default_value");
    exec("UPDATE " + table() + " SET value='changed' WHERE id=1001");
    // Setting the box also refills the list, which is how the SQL changes above reach it.
    child<QCheckBox>(*page, "deviceDifferenceCheck")->setChecked(true);
    EXPECT_EQ(ids(), (std::vector<long long>{1001}));
    // The filters add up: row 1001 passes the device filter, but it has no file value to differ
    // from, so nothing is left.
    child<QCheckBox>(*page, "fileDifferenceCheck")->setChecked(true);
    EXPECT_TRUE(ids().empty());  // no file values
    child<QCheckBox>(*page, "fileDifferenceCheck")->setChecked(false);
    child<QCheckBox>(*page, "deviceDifferenceCheck")->setChecked(false);
    child<QCheckBox>(*page, "defaultDifferenceCheck")->setChecked(true);
    EXPECT_EQ(ids(), (std::vector<long long>{1001}));
}

TEST_F(ExpertPageTest, RowsAreDrawnByDifferenceClass) {
    exec("UPDATE " + table() + " SET device_value=default_value");
    // This row differs from its default as well as from the device, and the device wins: it is
    // class 1, and its tooltip speaks of the device. Row 1003 equals the device value "x" and
    // differs from the default only, so it is class 2.
    exec("UPDATE " + table() + " SET value='edited' WHERE id=1001");               // class 1
    exec("UPDATE " + table() + " SET value='x', device_value='x' WHERE id=1003");  // class 2
    page->reload();
    // Asking the callbacks gives the exact colours and fonts for a row without searching for them
    // in a picture.
    const GridCallbacks& cb = list->callbacks();
    EXPECT_EQ(page->differenceClass(rowOf(1000)), 3);
    EXPECT_EQ(cb.rowText(rowOf(1000)), 0xFFFFFF);
    EXPECT_EQ(cb.rowBackground(rowOf(1000)), 0x483D8B);
    EXPECT_EQ(cb.rowText(rowOf(1001)), 0xDC143C);
    EXPECT_EQ(cb.rowText(rowOf(1003)), 0xDC143C);
    // Row 1002 has no difference, so the page names no colour of its own for it.
    EXPECT_EQ(cb.rowText(rowOf(1002)), kNoColour);
    EXPECT_EQ(cb.rowBackground(rowOf(1002)), kNoColour);
    // The crimson is said as text too: the cells' tooltip and accessible description.
    const GridModel& model = list->gridModel();
    const struct {
        long long id;
        const char* meaning;
    } said[] = {{1000, ""},
                {1001, "Differs from the device"},
                {1002, ""},
                {1003, "Differs from the default"}};
    for (const auto& row : said) {
        // The same sentence is expected for both roles, so a screen reader is told what the
        // tooltip says. Headers and unchanged rows give an empty text.
        for (int role : {int(Qt::ToolTipRole), int(Qt::AccessibleDescriptionRole)})
            EXPECT_EQ(model.data(model.index(rowOf(row.id), 1), role).toString(), row.meaning)
                << row.id;
    }
    // The second shown column: weight 900 in parameter rows, 15 pixels in headers.
    EXPECT_EQ(cb.cellFont(rowOf(1002), 1)->weight(), QFont::Black);
    EXPECT_EQ(cb.cellFont(rowOf(1000), 1)->pixelSize(), 15);
    // A null pointer means that the cell has no special font.
    EXPECT_EQ(cb.cellFont(rowOf(1002), 2), nullptr);
    EXPECT_EQ(cb.rowFont(0)->pixelSize(), 13);
    EXPECT_EQ(list->gridStyle().evenBackground, 0xF0F8FF);
    // Selected before the picture is taken, because the last check needs the selected look of a
    // class 1 row.
    list->selectRow(rowOf(1001));
    QApplication::processEvents();
    saveScreenshot(gui.window(), "expert-page-v2");
    const QImage image = list->viewport()->grab().toImage();
    const QRect header = list->visualRect(list->gridModel().index(rowOf(1000), 2));
    // The sample lies three pixels inside the cell's right edge, to keep clear of the text. rgb()
    // puts the alpha in the top byte, so 0xFF483D8B has to be masked to 0x483D8B before the
    // comparison.
    EXPECT_EQ(image.pixelColor(header.right() - 3, header.center().y()).rgb() & 0xFFFFFF,
              0x483D8Bu);
    // The selected row of class 1 takes crimson as its background.
    const QRect edited = list->visualRect(list->gridModel().index(rowOf(1001), 4));
    EXPECT_EQ(image.pixelColor(edited.right() - 3, edited.center().y()).rgb() & 0xFFFFFF,
              0xDC143Cu);
}

TEST_F(ExpertPageTest, DoubleClickAndEnterEditTheRow) {
    // Queued before the double click, because the dialog is opened and answered within that call.
    gui.dialogDrivers.push_back([](QDialog& dialog) {
        auto* edit = child<QLineEdit>(dialog, "valueEdit");
        // Quotes and a double hyphen have a meaning in SQL, and the last two characters take more
        // than one byte in UTF-8. The text must come back from the database unchanged.
        edit->setText("it's a \"test\" -- \u00e9\u20ac");
        child<QPushButton>(dialog, "okButton")->click();
        return dialog.result();
    });
    doubleClick(rowOf(1001));
    // The queue is empty only if the dialog really opened; otherwise the checks below would be
    // about an edit that never took place.
    EXPECT_TRUE(gui.dialogDrivers.empty());
    EXPECT_EQ(value(1001), "it's a \"test\" -- \u00e9\u20ac");
    EXPECT_EQ(list->gridModel().cellText(rowOf(1001), 2),
              QString::fromUtf8("it's a \"test\" -- \u00e9\u20ac"));
    EXPECT_EQ(list->selectedRow(), rowOf(1001));  // the refill keeps the row selected

    // Enter on a selected row opens it too; Cancel stores nothing.
    std::string caption;
    // The title is copied out by reference, since the dialog may be gone when the key click
    // returns.
    gui.dialogDrivers.push_back([&](QDialog& dialog) {
        caption = dialog.windowTitle().toStdString();
        child<QLineEdit>(dialog, "valueEdit")->setText("not stored");
        child<QPushButton>(dialog, "cancelButton")->click();
        return dialog.result();
    });
    list->selectRow(rowOf(1003));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(gui.dialogDrivers.empty());
    EXPECT_EQ(caption, "[system] test_period");
    EXPECT_EQ(value(1003), "24h");
}

TEST_F(ExpertPageTest, HeaderRowsOpenNothingAndLoseTheirSelection) {
    // This driver serves as a detector: it must still be in the queue after each double click
    // below.
    gui.dialogDrivers.push_back([](QDialog& dialog) { return int(dialog.result()); });
    doubleClick(rowOf(1000));
    EXPECT_EQ(gui.dialogDrivers.size(), 1u);  // nothing opened
    // A different header from the one above, this time with a single click, which must not leave
    // it selected.
    const QRect header = list->visualRect(list->gridModel().index(rowOf(1100), 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, header.center());
    EXPECT_EQ(list->selectedRow(), -1);
    // A row without an editor kind opens nothing either.
    exec("UPDATE " + table() + " SET type=NULL WHERE id=1001");
    doubleClick(rowOf(1001));
    EXPECT_EQ(gui.dialogDrivers.size(), 1u);
    gui.dialogDrivers.clear();
}

TEST_F(ExpertPageTest, RightClickSetsTheRowToItsDefault) {
    exec("UPDATE " + table() + " SET value='mine' WHERE id=1001");
    page->reload();
    const QRect cell = list->visualRect(list->gridModel().index(rowOf(1001), 1));
    // The menu is opened through the page's own method at a global position. The call returns
    // while the menu is open, so its entries can be examined.
    page->showRowMenu(rowOf(1001), list->viewport()->mapToGlobal(cell.center()));
    QMenu* menu = page->rowMenu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Set default");
    EXPECT_EQ(menu->actions()[0]->data().toInt(), 1000);
    // trigger() runs the action without closing the menu, so it is closed by hand. Otherwise the
    // later check that no menu is visible would see this one.
    menu->actions()[0]->trigger();
    menu->close();
    EXPECT_EQ(value(1001), "OSTREL");
    EXPECT_EQ(list->gridModel().cellText(rowOf(1001), 2), "OSTREL");
    // On a group header no menu opens and the selection goes.
    list->selectRow(rowOf(1002));
    page->showRowMenu(rowOf(1000), QPoint(10, 10));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(list->selectedRow(), -1);
}

TEST_F(ExpertPageTest, ReloadRequestsAndTheMainVersion) {
    exec("UPDATE " + table() + " SET value='from the device' WHERE id=1001");
    // The window passes the request on to the page; without it the grid would still show the old
    // value.
    gui.window().refreshPage(page::kExpert);
    EXPECT_EQ(list->gridModel().cellText(rowOf(1001), 2), "from the device");
    // A change of the main version refills the group selector from the other table.
    core().setMainVersion(1);
    gui.window().refreshTitle();
    QComboBox* groups = page->groupSelector();
    // Tests that the entry exists: for a missing title findText() gives -1, whose item text is
    // empty and does not match.
    EXPECT_EQ(groups->itemText(groups->findText("Reporting")), "Reporting");
    EXPECT_EQ(groups->findText("Servers"), -1);
    EXPECT_NE(groups->findText("Server #1"), -1);
    EXPECT_EQ(list->gridModel().cellText(rowOf(1001), 1), "Device name");
    EXPECT_TRUE(gui.window().windowTitle().endsWith("(v1)"));
    std::vector<long long> shown = ids();
    // The table of version 1 lists no ids from 3300 to 4899, while ids from 4900 up are listed
    // without the expansion box, unlike in the other table.
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(),
                             [](long long id) { return id >= 3300 && id < 4900; }));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](long long id) { return id >= 4900; }));
    saveScreenshot(gui.window(), "expert-page-v1");
}

// The divider's double click makes the column as wide as its widest text in view, measured in
// the font it is drawn in: the names (in bold) then show whole.
TEST_F(ExpertPageTest, AutosizedColumnShowsItsWidestTextWhole) {
    constexpr int kName = 1;
    // Made narrow first, so that the double click has to widen the column.
    list->horizontalHeader()->resizeSection(kName, 60);
    // Sends the signal that the header sends for a double click on the divider.
    emit list->horizontalHeader()->sectionHandleDoubleClicked(kName);
    const int width = list->horizontalHeader()->sectionSize(kName);
    // The first and last rows in view, taken from the top and bottom pixel of the viewport.
    // rowAt() gives -1 below the last row, which the checks that follow rule out.
    const int first = list->rowAt(0);
    const int last = list->rowAt(list->viewport()->height() - 1);
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first);
    int widest = 0;
    for (int r = first; r <= last; ++r) {
        // The font is asked for each cell, as group headers and parameter rows are drawn in
        // different ones.
        const QFontMetrics drawn(*list->callbacks().cellFont(r, kName));
        const QString text = list->gridModel().cellText(r, kName);
        widest = std::max(widest, drawn.horizontalAdvance(text));
        // The text must fit into the width less the margin at which the grid begins to shorten it.
        EXPECT_LE(drawn.horizontalAdvance(text), width - GridView::kShortenMargin) << r;
    }
    // An exact match: the widest text in view plus a fixed extra. A wider text further down the
    // list does not count.
    EXPECT_EQ(width, widest + GridView::kAutosizeExtra);
}

TEST_F(ExpertPageTest, HeaderRightClickRunsTheColumnSettings) {
    const ProfileFile& ini = gui.app().core().settings().file(SettingsFileId::Gui);
    // An entry holds width, alignment and position: entry 3 is 250 pixels wide, has alignment 0
    // and stands at position 1, the "Name" column.
    EXPECT_EQ(ini.read("LISTVIEW_ADVANCE_DEFAULT", "3"), "250,0,1");
    bool opened = false;
    gui.dialogDrivers.push_back([&](QDialog& dialog) {
        auto* settings = qobject_cast<ColumnSettingsDialog*>(&dialog);
        opened = settings != nullptr;
        // Any other dialog is rejected, so the test fails at `opened` and does not search for
        // widgets that are not there.
        if (!settings) return int(QDialog::Rejected);
        EXPECT_EQ(settings->list()->selectedRow(), 2);      // Value, the column clicked
        settings->list()->gridModel().setChecked(7, true);  // File shown
        child<QPushButton>(dialog, "saveButton")->click();
        return dialog.result();
    });
    QHeaderView* header = list->horizontalHeader();
    // Five pixels into the third section, so the click belongs to "Value".
    const QPoint at(header->sectionViewportPosition(2) + 5, header->height() / 2);
    emit header->customContextMenuRequested(at);
    EXPECT_TRUE(opened);
    ASSERT_EQ(list->gridModel().columnCount(), 6);
    EXPECT_EQ(list->gridModel().headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "File");
    EXPECT_GT(list->gridModel().rowCount(), 0);  // refilled
    // Stored as width 120, alignment 0 and position 5, which is the new last column.
    EXPECT_EQ(ini.read("LISTVIEW_ADVANCE", "7"), "120,0,5");
    // Exit changes nothing.
    gui.dialogDrivers.push_back([](QDialog& dialog) {
        child<QPushButton>(dialog, "exitButton")->click();
        return dialog.result();
    });
    // The settings open a second time and are left with Exit, so the six columns stay.
    emit header->customContextMenuRequested(at);
    EXPECT_EQ(list->gridModel().columnCount(), 6);
}

// A position of -1 hides a column. The first layout places entries 3, 0 and 4 and hides 5 and 6,
// which leaves three. The second has a negative width, letters, empty fields and one position used
// several times, and still shows the five usual columns. The third hides all eight entries, yet
// one column remains.
TEST(ExpertPageLayout, SavedLayoutIsLoadedAndHostileOnesStayUsable) {
    struct Case {
        std::string gui;
        int columns;
    };
    const Case cases[] = {
        {"[LISTVIEW_ADVANCE]\r\n0=60,0,1\r\n3=300,0,0\r\n4=120,0,2\r\n5=120,0,-1\r\n6=120,0,-1\r\n",
         3},
        {"[LISTVIEW_ADVANCE]\r\n0=-5,9,9\r\n3=99999,x,1\r\n4=,,\r\n5=120,0,1\r\n6=120,0,1\r\n", 5},
        {"[LISTVIEW_ADVANCE]\r\n0=50,0,-1\r\n1=50,0,-1\r\n2=50,0,-1\r\n3=50,0,-1\r\n4=50,0,-1\r\n"
         "5=50,0,-1\r\n6=50,0,-1\r\n7=50,0,-1\r\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gui);
        GuiApp gui;
        // Written before the start, as the page must find the layout when it is created; hence a
        // new GuiApp for each case.
        gui.documents().write("OSTREL/gui.ini", c.gui);
        ASSERT_TRUE(gui.startAndLogin());
        gui.window().selectPage(page::kExpert);
        auto* page = static_cast<ExpertPage*>(gui.window().pageWindow(page::kExpert));
        EXPECT_EQ(page->list()->gridModel().columnCount(), c.columns);
        // The rows must load whatever the layout says, including the one with a single column.
        EXPECT_GT(page->list()->gridModel().rowCount(), 100);
        // Even a saved width of -5 has to end as a column wide enough to see and to grab.
        for (int col = 0; col < page->list()->gridModel().columnCount(); ++col)
            EXPECT_GE(page->list()->horizontalHeader()->sectionSize(col), 10);
    }
}

}  // namespace
}  // namespace ostrel::ui::test
