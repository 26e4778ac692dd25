// The Event page in the real window offscreen: the list of the live device's events with its
// eleven columns, the path cells coloured by acknowledgement and by the live path states, the
// selection kept while events arrive, the layout kept in gui.ini; and against the simulated
// device.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "core/ProfileFile.h"
#include "ui/pages/EventListColumns.h"
#include "ui/pages/EventPage.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace ostrel::ui::test {
namespace {

constexpr int kBlue = 0x5F9EA0, kRed = 0xF08080, kGold = 0xEEE8AA, kWhite = 0xFFFFFF,
              kSmoke = 0xF5F5F5;

// Three events as a second-generation device lists them, one acknowledged by paths A and D.
const char* const kEventsB =
    "0001   20  CID:  1602 00 000 (1766088000) 1:1766088002 2:0 3:0 4:1766088010\r\n"
    "0002   03  CID:  1130 01 005 (1766088010) 1:0 2:0 3:0 4:0\r\n"
    "0003   01  CID:  3401 02 012 (1766088020) 1:0 2:0 3:0 4:0\r\n";

class EventPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gui.startAndLogin());
        gui.window().show();
    }
    ToolCore& core() { return gui.app().core(); }
    EventPage* openPage() {
        gui.window().selectPage(page::kEvent);
        QApplication::processEvents();
        return static_cast<EventPage*>(gui.window().pageWindow(page::kEvent));
    }
    void setPaths(std::array<int, 5> states) {
        core().live().editableRecord().paths = states;
        core().live().recordChanged();
    }

    GuiApp gui;
};

TEST_F(EventPageTest, ListsTheEventsInElevenColumns) {
    EventPage* page = openPage();
    ASSERT_NE(page, nullptr);
    const GridModel& m = page->list()->gridModel();
    ASSERT_EQ(m.columnCount(), 11);
    const char* headers[] = {"Nr.",          "Source",  "Event",   "Code",    "Group",  "Zn/Us",
                             "Receive time", "Path #A", "Path #B", "Path #C", "Path #D"};
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
    EXPECT_EQ(page->rowCount(), 0);

    core().live().addEvents(EventFormat::B, kEventsB);
    core().live().addEvents(EventFormat::C, "000004 20 CID: 1401 03 007 1766088030");
    QApplication::processEvents();
    ASSERT_EQ(page->rowCount(), 4);
    // Format B puts each event on top; the live event comes at the bottom.
    EXPECT_EQ(page->cellText(0, 0), "3");
    EXPECT_EQ(page->cellText(2, 0), "1");
    EXPECT_EQ(page->cellText(3, 0), "4");
    EXPECT_EQ(page->cellText(2, 1), "network");
    EXPECT_EQ(page->cellText(2, 3), "1602");
    EXPECT_FALSE(page->cellText(2, 2).isEmpty());  // the Contact ID text of [SYSTEM] Lang
    EXPECT_EQ(page->cellText(1, 5), "5");
    EXPECT_FALSE(page->cellText(2, 7).isEmpty());
    EXPECT_TRUE(page->cellText(2, 8).isEmpty());
    EXPECT_EQ(m.headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), "Receive time");
    // Numbers, codes and times are never shortened (the event text may be).
    const QFontMetrics metrics(*page->list()->gridStyle().font);
    for (int r = 0; r < page->rowCount(); ++r) {
        for (int c = 0; c < 11; ++c) {
            if (c == 2) continue;
            EXPECT_LE(metrics.horizontalAdvance(page->cellText(r, c)) + 10,
                      page->list()->columnWidth(c))
                << r << "," << c;
        }
    }
}

TEST_F(EventPageTest, PathCellsFollowTheirAcknowledgementAndThePathState) {
    EventPage* page = openPage();
    core().live().addEvents(EventFormat::B, kEventsB);
    core().live().addEvents(EventFormat::D, "000002 P2Ack 0");
    setPaths({-1, 0, 1, 2, -1});
    // Row 2 is event 1 (A and D acknowledged), row 1 event 2 (B acknowledged without a time).
    struct Case {
        int row, column, background;
    };
    const Case cases[] = {
        {2, 7, kBlue},
        {2, 10, kBlue},
        {2, 8, kRed},
        {2, 9, kGold},
        {0, 7, kWhite},
        {1, 8, kBlue},
        {0, 10, kGold},
        // The other cells are striped by row position.
        {0, 0, kSmoke},
        {1, 0, kWhite},
        {2, 6, kSmoke},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page->cellBackground(c.row, c.column), c.background) << c.row << "," << c.column;
    EXPECT_EQ(page->cellText(1, 8), "-");

    // A "TOOL>PTH|" line changes the path states: the empty cells follow.
    core().live().parseToolLines("TOOL>PTH|0-1-\r\n");
    QApplication::processEvents();
    EXPECT_EQ(page->cellBackground(0, 7), kRed);
    EXPECT_EQ(page->cellBackground(0, 8), kWhite);
    EXPECT_EQ(page->cellBackground(0, 9), kGold);
    EXPECT_EQ(page->cellBackground(2, 7), kBlue);
    gui.window().resize(1000, 700);
    QApplication::processEvents();
    saveScreenshot(gui.window(), "event-page-events");
}

TEST_F(EventPageTest, TheSelectedEventStaysSelectedWhileEventsArrive) {
    EventPage* page = openPage();
    core().live().addEvents(EventFormat::B, kEventsB);
    page->list()->selectRow(1);  // event 2
    core().live().addEvents(EventFormat::B,
                            "0005   03  CID:  1130 01 006 (1766088040) 1:0 2:0 3:0 4:0\r\n");
    QApplication::processEvents();
    ASSERT_EQ(page->rowCount(), 4);
    const int row = page->list()->selectedRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->cellText(row, 0), "2");
}

TEST_F(EventPageTest, TheListKeepsItsLayoutInGuiIni) {
    // A layout saved earlier: a wider "Event" column and no "Zn/Us".
    const ProfileFile& ini = core().settings().file(SettingsFileId::Gui);
    ini.write("LISTVIEW_EVENT", "2", "200,0,2");
    ini.write("LISTVIEW_EVENT", "5", "45,2,-1");
    EventPage* page = openPage();
    EXPECT_TRUE(page->list()->isRegistered());
    const GridModel& m = page->list()->gridModel();
    EXPECT_EQ(m.columnCount(), 10);
    EXPECT_EQ(page->list()->columnWidth(m.modelColumnOf(2)), 200);
    EXPECT_EQ(m.modelColumnOf(5), -1);

    // The built-in layout: every column at its place and alignment, at least as wide as its
    // built-in width.
    const GridColumns builtIn = eventColumns();
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        const std::string entry =
            ini.read("LISTVIEW_EVENT_DEFAULT", std::to_string(i)).value_or("");
        int width = 0, alignment = -1, position = -1;
        ASSERT_EQ(std::sscanf(entry.c_str(), "%d,%d,%d", &width, &alignment, &position), 3) << i;
        EXPECT_GE(width, builtIn[i].width) << i;
        EXPECT_EQ(alignment, builtIn[i].alignment) << i;
        EXPECT_EQ(position, static_cast<int>(i));
    }
}

TEST_F(EventPageTest, TheListFitsTheSmallestWindow) {
    MainWindow& w = gui.window();
    w.resize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
    EventPage* page = openPage();
    core().live().addEvents(EventFormat::B, kEventsB);
    QApplication::processEvents();
    // Every column is in view without scrolling sideways.
    EXPECT_LE(page->list()->horizontalHeader()->length(), page->list()->viewport()->width());
    saveScreenshot(w, "event-page-smallest");
}

// The page against the simulated device of each generation: its stored events, then a new one
// and its acknowledgement raised through the simulator's control file.
class EventPageDevice : public ::testing::TestWithParam<int> {
protected:
    static constexpr int kDeviceWaitMs = 20000;
    static constexpr int kStoredEvents = 5;

    int generation() const { return GetParam(); }
    void SetUp() override {
        m_control = m_dir.file("control");
        m_sim = std::make_unique<DevSim>(
            generation(), QStringList{"--control", QString::fromStdString(m_control)});
        ASSERT_TRUE(m_sim->portIsFree());
        m_gui = std::make_unique<GuiApp>(m_sim->initIni() + "[SYSTEM]\r\nAutoRead=0\r\n");
        ASSERT_TRUE(m_gui->startAndLogin());
        m_gui->window().show();
        ASSERT_NO_FATAL_FAILURE(connectDevice(*m_gui));
    }
    void control(const std::string& line) {
        std::ofstream(m_control, std::ios::app) << line << "\n";
    }
    bool waitFor(const std::function<bool()>& done) { return test::waitFor(done, kDeviceWaitMs); }

    TempDir m_dir;
    std::string m_control;
    std::unique_ptr<DevSim> m_sim;  // destroyed after the window
    std::unique_ptr<GuiApp> m_gui;
};

TEST_P(EventPageDevice, ListsTheStoredEventsThenANewOneAndItsAcknowledgement) {
    m_gui->window().resize(1000, 700);
    m_gui->window().selectPage(page::kEvent);
    auto* page = static_cast<EventPage*>(m_gui->window().pageWindow(page::kEvent));
    ASSERT_NE(page, nullptr);
    // Selecting the page reads the log of a second-generation device; a first-generation one
    // is read every 2.5 seconds while the page is current.
    ASSERT_TRUE(waitFor([&] { return page->rowCount() == kStoredEvents; })) << page->rowCount();
    for (int r = 0; r < page->rowCount(); ++r) {
        EXPECT_FALSE(page->cellText(r, 0).isEmpty());
        EXPECT_EQ(page->cellText(r, 3).size(), 4) << r;
        EXPECT_FALSE(page->cellText(r, 6).isEmpty()) << r;
    }

    const QString newest = QString::number(kStoredEvents + 1);
    control("evt 1130 1 3");
    ASSERT_TRUE(waitFor([&] { return page->list()->findRow(0, newest) >= 0; }));
    const int row = page->list()->findRow(0, newest);
    EXPECT_EQ(page->cellText(row, 3), "1130");
    EXPECT_EQ(page->cellText(row, 5), "3");
    EXPECT_TRUE(page->cellText(row, 7).isEmpty());

    control("rep");
    ASSERT_TRUE(waitFor([&] {
        const int r = page->list()->findRow(0, newest);
        return r >= 0 && !page->cellText(r, 7).isEmpty();
    }));
    const int acknowledged = page->list()->findRow(0, newest);
    EXPECT_EQ(page->cellBackground(acknowledged, 7), kBlue);
    QApplication::processEvents();
    saveScreenshot(m_gui->window(), QStringLiteral("event-page-device-gen%1").arg(generation()));
}

// A live event that arrives before the page is first opened does not stand for the stored log:
// selecting the page still reads it, and the live event is listed once beside the stored ones.
// (The first generation reads its log every 2.5 seconds while the page is shown.)
class EventPageSecondGeneration : public EventPageDevice {};

TEST_P(EventPageSecondGeneration, ALiveEventBeforeThePageLeavesTheStoredLogToBeRead) {
    control("evt 1130 1 3");
    ASSERT_TRUE(waitFor([&] { return m_gui->app().core().live().eventList().size() == 1; }));
    m_gui->window().resize(1000, 700);
    m_gui->window().selectPage(page::kEvent);
    auto* page = static_cast<EventPage*>(m_gui->window().pageWindow(page::kEvent));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(waitFor([&] { return page->rowCount() == kStoredEvents + 1; })) << page->rowCount();
    std::set<QString> numbers;
    for (int r = 0; r < page->rowCount(); ++r) numbers.insert(page->cellText(r, 0));
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(page->rowCount())) << "a number twice";
    EXPECT_TRUE(numbers.count(QString::number(kStoredEvents + 1)));
    QApplication::processEvents();
    saveScreenshot(m_gui->window(), "event-page-device-live-then-stored");
}

INSTANTIATE_TEST_SUITE_P(Generations, EventPageSecondGeneration, ::testing::Values(2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Generations, EventPageDevice, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::ui::test
