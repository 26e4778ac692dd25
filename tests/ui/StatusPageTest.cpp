// The Status page in the real window offscreen: the board without a device (every indicator
// grey, power and clock uncoloured), filled through the live device for each generation (the
// colours, labels, tooltips and fields of the generation, the first generation's status list),
// the focus rule, the layout at the window's smallest size; and against the simulated device.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "device/link/LinkState.h"
#include "ui/pages/DeviceClockText.h"
#include "ui/pages/StatusBoard.h"
#include "ui/pages/StatusGroup.h"
#include "ui/pages/StatusIndicator.h"
#include "ui/pages/StatusLook.h"
#include "ui/pages/StatusPage.h"
#include "ui/widgets/Contrast.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

namespace ostrel::ui::test {
namespace {

// Runs the real main window and reads the Status page's fields back after data has reached them by
// one of three routes: a text block put through the live device's parser, a record filled by hand,
// or a simulated device steered through a control file. The tests set the generation before they
// open the page and feed it, since labels, visible fields and the status list depend on it.
// Pending events are processed before fields are read, so that changes have reached the widgets.
// The colours are the expected backgrounds of the states 0 to 5, of "no value" and of the neutral
// look.
constexpr int kRed = 0xF08080, kBlue = 0x5F9EA0, kGold = 0xEEE8AA, kPlum = 0xDDA0DD,
              kSky = 0x87CEEB, kNavy = 0x0000CD, kGrey = 0xDCDCDC, kWhite = 0xFFFFFF;

// A first-generation status block as the device sends it.
const char* const kStatusBlockV1 =
    "\r\n-------- Status Information --------\r\n"
    "Power   :12.1V OK\r\n"
    "Time    :20:04:10,18-12-2026 (1)\r\n"
    "Cloud   :(IP) Connected\r\n"
    "EthStat :IP (1) DHCP (1) LAN (1) WAN (0) DNS (1)\r\n"
    "Ethernet:Connected IP:192.168.1.37 DHCP: 1\r\n"
    "WIFI    :Disabled\r\n"
    "Mobile  :READY SIM1 MyNet-4G (23)\r\n"
    "SIM0    :MCC: 21630 READY\r\n"
    "SIM1    :-\r\n"
    "Path #1 :OK\r\n"
    "Path #2 :! OK\r\n"
    "Path #3 :ERROR\r\n"
    "Servers :10--\r\n"
    "Channels:1 1 0 X - - - - - - - -\r\n"
    "I/O     :0010000*/01;0000/0000\r\n"
    "XEvPoi  :65535\r\n"
    "-------- Status End --------\r\n";

class StatusPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gui.startAndLogin());
        // Qt reports a widget as visible only when its window is shown, so the visibility checks
        // of the tests depend on this call.
        gui.window().show();
    }
    ToolCore& core() { return gui.app().core(); }
    StatusPage* openPage() {
        gui.window().selectPage(page::kStatus);
        // The cast is not checked at run time: page::kStatus has to stay the number of the page
        // that is a StatusPage.
        auto* page = static_cast<StatusPage*>(gui.window().pageWindow(page::kStatus));
        QApplication::processEvents();
        return page;
    }
    // The device's main version as the link would know it after the identification.
    void useVersion(int version) {
        core().setMainVersion(version);
        gui.window().refreshTitle();
    }
    // A first-generation block through the live device's own parser (it answers "status").
    void feedStatusBlockV1() {
        core().link().state().setJob(job::kStatus);
        core().live().parseStatusReportV1(kStatusBlockV1);
        QApplication::processEvents();
    }
    // A second-generation record as the status rounds leave it.
    void fillSecondGeneration() {
        // A reference to the live record, so the lines below change it in place.
        LiveStatusRecord& r = core().live().editableRecord();
        r.powerText = "12.3V";
        r.powerState = 1;
        r.hasDeviceClock = true;
        r.deviceClock = CalendarTime{2026, 12, 18, 20, 4, 10};
        // The clock is given a valid time together with state 0: the page has to show the time and
        // still colour the field red.
        r.clockState = 0;
        // One medium is set to 1 and another to 0. The one between them on the board is left out,
        // so cloud[1] must stay grey while cloud[0] is blue and cloud[2] red.
        r.setCloudLink(CloudMedium::Ethernet, 1);
        r.setCloudLink(CloudMedium::Modem, 0);
        r.ethernetState = 1;
        r.ethernetIp = "192.168.1.37";
        r.dhcpState = 1;
        r.lanTestState = 1;
        r.wifiState = 0;
        r.modemState = 2;
        r.networkType = network_type::k2G;
        r.networkText = "T-Mobile";
        r.modemSignal = 17;
        r.activeSim = 1;
        r.simOperatorNames = {"T-Mobile (21630)", "Vodafone CZ (23003)"};
        // The first four paths hold four different states, which gives the tooltips "OK", "Error",
        // "Not tested" and "No network" in this order.
        r.paths = {1, 0, 2, 3, 1};
        r.servers = {1, 0, 2, -1};
        r.channels = {1, 1, 0, 2, 3, 3, -1, -1, 0, 0, 1, 1};
        r.inputs = {1, 0, 2, 3, 1, 1, -1, -1};
        r.outputs = {4, 5};
        r.tamperState = 1;
        // The states alternate 0, 1, 0, 1, so expansionInput[1] becomes blue. Just the first eight
        // are filled: expansionInput[8] keeps "no value" and must stay grey.
        for (int i = 0; i < 8; ++i) r.expansionInputs[i] = i % 2;
        // Outputs use the states 4 and 5 where inputs use 0 and 1: index 1 gives 4 + 1 = 5, the
        // navy background.
        for (int i = 0; i < 4; ++i) r.expansionOutputs[i] = 4 + i % 2;
        // The assignments above are silent. This call reports the change, and the events processed
        // after it let the page catch up.
        core().live().recordChanged();
        QApplication::processEvents();
    }

    GuiApp gui;
};

TEST_F(StatusPageTest, WithoutADeviceEveryIndicatorIsGreyAndPowerAndClockUncoloured) {
    // Whatever the record held before, a page made without a device starts from the reset.
    core().live().editableRecord().powerState = 1;
    core().live().editableRecord().inputs[0] = 0;
    StatusPage* page = openPage();
    ASSERT_NE(page, nullptr);
    StatusBoard* b = page->board();
    for (StatusIndicator* field : b->allFields()) {
        if (field == b->power || field == b->clock || field->backgroundColour() == kWhite)
            continue;  // power, clock and the plain text fields
        EXPECT_EQ(field->state(), -1) << field->objectName().toStdString();
        EXPECT_EQ(field->backgroundColour(), kGrey) << field->objectName().toStdString();
        // Dim gray, a shade darker to read on the grey.
        EXPECT_EQ(field->textColour(), readableTextOn(0x696969, kGrey))
            << field->objectName().toStdString();
    }
    for (StatusIndicator* f : {b->power, b->clock}) {
        // State 100 is the neutral look, so these two fields are white like plain text and not
        // grey like an indicator without a value.
        EXPECT_EQ(f->state(), 100);
        EXPECT_EQ(f->backgroundColour(), kWhite);
        EXPECT_TRUE(f->text().isEmpty());
    }
    // The texts count from 1 and the arrays from 0: sim[0] is "SIM #1" and simButton[1] is "SIM
    // #2".
    EXPECT_TRUE(b->sim[0]->toolTip() == "Switch to SIM #1");
    EXPECT_TRUE(b->simButton[1]->toolTip() == "Switch to SIM #2");
    EXPECT_EQ(b->path[0]->toolTip(), "");
    saveScreenshot(gui.window(), "status-page-disconnected");
}

TEST_F(StatusPageTest, SecondGenerationShowsTheRecordInItsColours) {
    useVersion(2);
    StatusPage* page = openPage();
    fillSecondGeneration();
    StatusBoard* b = page->board();
    struct Case {
        StatusIndicator* field;
        int background;
    };
    // The fields that mark a choice are checked on both sides: k2G lights networkType[0] and
    // leaves networkType[2] grey, and activeSim = 1 lights sim[1] and leaves sim[0] grey. Together
    // the rows cover the states from -1 to 5.
    const Case cases[] = {
        {b->power, kBlue},
        {b->clock, kRed},
        {b->ethernet, kBlue},
        {b->dhcp, kBlue},
        {b->wifi, kRed},
        {b->modem, kGold},
        {b->networkType[0], kBlue},
        {b->networkType[2], kGrey},
        {b->sim[0], kGrey},
        {b->sim[1], kBlue},
        {b->cloud[0], kBlue},
        {b->cloud[1], kGrey},
        {b->cloud[2], kRed},
        {b->path[2], kGold},
        {b->path[3], kPlum},
        {b->channel[4], kPlum},
        {b->input[3], kPlum},
        {b->output[0], kSky},
        {b->output[1], kNavy},
        {b->tamper, kBlue},
        {b->expansionInput[1], kBlue},
        {b->expansionInput[8], kGrey},
        {b->expansionOutput[1], kNavy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field->backgroundColour(), c.background) << c.field->objectName().toStdString();
    // The text colour has to follow the background: white on navy, black on the pale gold.
    EXPECT_EQ(b->output[1]->textColour(), kWhite);
    EXPECT_EQ(b->modem->textColour(), 0x000000);

    EXPECT_EQ(b->power->text(), "12.3V");
    EXPECT_EQ(b->ethernetAddress->text(), "192.168.1.37");
    EXPECT_EQ(b->modemSignal->text(), "17");
    EXPECT_EQ(b->network->text(), "T-Mobile");
    EXPECT_EQ(b->simOperator[1]->text(), "Vodafone CZ (23003)");
    // The record's clock is taken as UTC. The expected text comes from the same function as the
    // page's, so the machine's language and time zone do not matter.
    EXPECT_EQ(b->clock->text(),
              deviceClockText(QDateTime(QDate(2026, 12, 18), QTime(20, 4, 10), Qt::UTC)));
    // Two empty texts would also pass the comparison above, so the text must be shown to hold
    // something.
    EXPECT_FALSE(b->clock->text().isEmpty());

    // The second generation's fields and channel numbers.
    EXPECT_TRUE(b->tamperGroup->isVisible());
    EXPECT_FALSE(b->wanTest->isVisible());
    EXPECT_FALSE(b->dnsTest->isVisible());
    EXPECT_FALSE(page->statusList()->isVisible());
    // The labels do not follow the index: 0 is "Ch #11", 4 is "Ch #31" and 11 is "Ch #24". Code
    // that needs a channel's number can't derive it by adding one, as it can for the first
    // generation.
    EXPECT_EQ(b->channel[0]->text(), "Ch #11");
    EXPECT_EQ(b->channel[4]->text(), "Ch #31");
    EXPECT_EQ(b->channel[11]->text(), "Ch #24");
    // Tooltips name the states of paths, servers and channels.
    EXPECT_EQ(b->path[0]->toolTip(), "OK");
    EXPECT_EQ(b->path[1]->toolTip(), "Error");
    EXPECT_EQ(b->path[2]->toolTip(), "Not tested");
    EXPECT_EQ(b->path[3]->toolTip(), "No network");
    // This server was given -1, and a field without a value gets no tooltip.
    EXPECT_EQ(b->server[3]->toolTip(), "");
    EXPECT_EQ(b->channel[2]->toolTip(), "Error");
    saveScreenshot(gui.window(), "status-page-gen2");
}

TEST_F(StatusPageTest, FirstGenerationListsItsStatusBlockBelowTheBoard) {
    useVersion(1);
    StatusPage* page = openPage();
    feedStatusBlockV1();
    StatusBoard* b = page->board();
    GridView* list = page->statusList();
    EXPECT_TRUE(list->isVisible());
    // The block has 16 lines of the form "name:value", from Power to XEvPoi. Its blank first line
    // and the two dashed lines make no rows. A wrong count stops the test before cells are read by
    // row number.
    ASSERT_EQ(list->gridModel().rowCount(), 16);
    EXPECT_EQ(list->gridModel().cellText(0, 0), "Power");
    EXPECT_EQ(list->gridModel().cellText(0, 1), "12.1V OK");
    // Row 7 is the block's "SIM0" line; the list renames it to the number the user sees.
    EXPECT_EQ(list->gridModel().cellText(7, 0), "SIM #1");
    EXPECT_EQ(list->columnWidth(0), StatusPage::kNameWidth);
    EXPECT_EQ(list->columnWidth(1), StatusPage::kValueWidth);
    EXPECT_FALSE(list->horizontalHeader()->isVisible());

    EXPECT_FALSE(b->tamperGroup->isVisible());
    EXPECT_TRUE(b->wanTest->isVisible());
    EXPECT_TRUE(b->dnsTest->isVisible());
    EXPECT_EQ(b->channel[0]->text(), "Ch #1");
    EXPECT_EQ(b->channel[11]->text(), "Ch #12");
    // The block's EthStat line says "WAN (0)", and 0 is drawn as an error.
    EXPECT_EQ(b->wanTest->backgroundColour(), kRed);
    EXPECT_EQ(b->sim[1]->backgroundColour(), kBlue);  // "SIM1" is the second SIM
    // "MyNet-4G (23)" is taken apart into three fields: the part after the hyphen lights
    // networkType[2], the number in brackets is the signal, and the part before the hyphen is the
    // network's name.
    EXPECT_EQ(b->networkType[2]->backgroundColour(), kBlue);
    EXPECT_EQ(b->modemSignal->text(), "23");
    EXPECT_EQ(b->network->text(), "MyNet");
    // The block carries just the code 21630, so the operator's name in front of it is added by the
    // program.
    EXPECT_EQ(b->simOperator[0]->text(), "T-Mobile (21630)");
    // The inputs are the eight characters before the first slash, "0010000*". The 1 at index 2 is
    // drawn red, the look of state 0, so the digit is the reverse of the state shown.
    EXPECT_EQ(b->input[2]->backgroundColour(), kRed);
    // The star at index 7 is drawn plum, the look of state 3.
    EXPECT_EQ(b->input[7]->backgroundColour(), kPlum);
    // Channel index 3 is the "X" in "1 1 0 X", drawn gold as state 2.
    EXPECT_EQ(b->channel[3]->backgroundColour(), kGold);
    // The line says "! OK": the mark in front outweighs the OK behind it.
    EXPECT_EQ(b->path[1]->toolTip(), "Not tested");
    saveScreenshot(gui.window(), "status-page-gen1");

    // The next block of the same length reuses the rows.
    const QModelIndex first = list->gridModel().index(0, 0);
    feedStatusBlockV1();
    // Still 16 and not 32: a new block replaces the old one instead of being added to it.
    EXPECT_EQ(list->gridModel().rowCount(), 16);
    EXPECT_EQ(list->gridModel().index(0, 0), first);
}

TEST_F(StatusPageTest, AFieldHandsItsFocusToTheStatusList) {
    useVersion(1);
    StatusPage* page = openPage();
    feedStatusBlockV1();
    gui.window().activateWindow();
    // A widget has the focus only while its window is the active one, so the check below would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gui.window()));
    QTest::mouseClick(page->board()->ethernet, Qt::LeftButton);
    EXPECT_TRUE(page->statusList()->hasFocus());
    EXPECT_FALSE(page->board()->ethernet->hasFocus());
}

TEST_F(StatusPageTest, TheBoardFitsTheSmallestWindow) {
    MainWindow& w = gui.window();
    w.resize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
    // Both generations are checked in the same window, because each one shows fields that the
    // other hides.
    for (int version : {1, 2}) {
        useVersion(version);
        StatusPage* page = openPage();
        // Fills the status list, whose height is checked further down.
        if (version == 1) feedStatusBlockV1();
        QApplication::processEvents();
        const QRect room = page->rect();
        // Inside this loop w is a child of the page; the screenshot after it uses the window w
        // again.
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            // A widget's own position is relative to its parent, and the fields sit inside nested
            // groups, so the corner is converted to the page's coordinates first.
            const QRect where(w->mapTo(page, QPoint(0, 0)), w->size());
            EXPECT_TRUE(room.contains(where))
                << version << " " << w->objectName().toStdString() << " "
                << w->metaObject()->className() << " at " << where.x() << "," << where.y() << " "
                << where.width() << "x" << where.height();
        }
        for (StatusIndicator* f : page->board()->allFields()) {
            if (!f->isVisible() || f->text().isEmpty()) continue;
            // A text needs 4 pixels more than its own width: one that is 40 pixels wide asks for a
            // field of at least 44.
            EXPECT_GE(f->width(), f->fontMetrics().horizontalAdvance(f->text()) + 4)
                << f->objectName().toStdString();
        }
        // The first generation's list keeps room for several lines.
        if (version == 1) {
            EXPECT_GE(page->statusList()->viewport()->height(), 5 * StatusPage::kListRowHeight);
        }
        saveScreenshot(w, QStringLiteral("status-page-smallest-gen%1").arg(version));
    }
}

TEST(StatusPageOutputs, AClickOnAnOutputOnlyWritesItsCommandToTheSerialLog) {
    // This test builds its own GuiApp because the serial log is switched on in the settings text
    // the program starts with.
    GuiApp gui("[DEBUG]\r\nSerial=1\r\n");
    ASSERT_TRUE(gui.startAndLogin());
    gui.window().show();
    gui.window().selectPage(page::kStatus);
    auto* page = static_cast<StatusPage*>(gui.window().pageWindow(page::kStatus));
    const std::string log = gui.app().core().log().fileName(LogKind::Serial);
    ASSERT_FALSE(log.empty());
    QTest::mouseClick(page->board()->output[0], Qt::LeftButton);
    QTest::mouseClick(page->board()->output[1], Qt::LeftButton);
    QTest::mouseClick(page->board()->input[0], Qt::LeftButton);
    const std::string written = TempDir::read(log);
    // The command counts outputs from 1, so output[0] writes "setio 1" and output[1] writes "setio
    // 2".
    EXPECT_NE(written.find("setio 1 1 0"), std::string::npos) << written;
    EXPECT_NE(written.find("setio 2 1 0"), std::string::npos) << written;
    // The third click went to an input, which must not add a command of its own.
    EXPECT_EQ(written.find("setio 3"), std::string::npos);
    // No device is connected here, and still the clicks must not bring up a message.
    EXPECT_TRUE(gui.messages.empty());
}

// The page against the simulated device of each generation, whose live state a control file
// changes while the tool is connected.
class StatusPageDevice : public ::testing::TestWithParam<int> {
protected:
    // An upper limit, not a delay: a wait ends as soon as its condition holds.
    static constexpr int kDeviceWaitMs = 20000;

    int generation() const { return GetParam(); }
    void SetUp() override {
        m_control = m_dir.file("control");
        m_sim = std::make_unique<DevSim>(
            generation(), QStringList{"--control", QString::fromStdString(m_control)});
        ASSERT_TRUE(m_sim->portIsFree());
        // The simulated device supplies part of the settings text, so it has to exist before the
        // program is built.
        m_gui = std::make_unique<GuiApp>(m_sim->initIni() + "[SYSTEM]\r\nAutoRead=0\r\n");
        ASSERT_TRUE(m_gui->startAndLogin());
        m_gui->window().show();
        // A fatal failure inside a called function leaves just that function; the wrapper makes it
        // end the set-up as well.
        ASSERT_NO_FATAL_FAILURE(connectDevice(*m_gui));
    }
    const LiveStatusRecord& record() { return m_gui->app().core().live().record(); }
    StatusPage* openPage() {
        m_gui->window().selectPage(page::kStatus);
        return static_cast<StatusPage*>(m_gui->window().pageWindow(page::kStatus));
    }
    void control(const std::string& line) {
        // Opened for appending, so earlier lines stay. The temporary stream closes at the end of
        // the statement, which puts the whole line into the file before the test goes on.
        std::ofstream(m_control, std::ios::app) << line << "\n";
    }
    // This member hides the free function of the same name, so the call inside must name the
    // namespace to reach the version that takes a time limit.
    bool waitFor(const std::function<bool()>& done) { return test::waitFor(done, kDeviceWaitMs); }

    // Declared first and so destroyed last: the folder with the control file outlives the
    // simulated device.
    TempDir m_dir;
    std::string m_control;
    std::unique_ptr<DevSim> m_sim;  // destroyed after the window
    std::unique_ptr<GuiApp> m_gui;
};

TEST_P(StatusPageDevice, ShowsTheDevicesStateAndSwitchesItsSim) {
    StatusPage* page = openPage();
    ASSERT_NE(page, nullptr);
    StatusBoard* b = page->board();
    // A status round (second generation) or the page's "status" every second (first).
    ASSERT_TRUE(waitFor([&] { return record().ethernetState == 1 && record().powerState == 1; }));
    // The colours and tooltips below are read once without waiting, so the page must first have
    // caught up with the record.
    ASSERT_TRUE(waitFor([&] { return b->ethernetAddress->text() == "192.168.1.60"; }));
    EXPECT_EQ(b->ethernet->backgroundColour(), 0x5F9EA0);
    EXPECT_EQ(b->path[0]->backgroundColour(), 0x5F9EA0);
    EXPECT_EQ(b->path[0]->toolTip(), "OK");
    EXPECT_EQ(b->sim[0]->backgroundColour(), 0x5F9EA0);
    EXPECT_EQ(b->channel[0]->text(), generation() == 1 ? "Ch #1" : "Ch #11");
    EXPECT_EQ(b->tamperGroup->isVisible(), generation() == 2);
    EXPECT_EQ(page->statusList()->isVisible(), generation() == 1);
    if (generation() == 1) {
        EXPECT_GT(page->statusList()->gridModel().rowCount(), 10);
    } else {
        // The operator's name and the clock are waited for one by one, as they need not be there
        // when the address is.
        ASSERT_TRUE(waitFor([&] { return !b->simOperator[0]->text().isEmpty(); }));
        EXPECT_TRUE(b->simOperator[0]->text().endsWith("(21670)"))
            << b->simOperator[0]->text().toStdString();
        ASSERT_TRUE(waitFor([&] { return !b->clock->text().isEmpty(); }));
    }
    QApplication::processEvents();
    saveScreenshot(m_gui->window(), QStringLiteral("status-page-device-gen%1").arg(generation()));

    // The state follows the device.
    control("pth 0*1-");
    // Each generation has its own form of the line, but both start with a 1 for input[0], which
    // becomes state 0, and hold "10" after the first slash, which turns output[0] navy.
    control("ios " + std::string(generation() == 1 ? "1000000*/10;0000/0000" : "1000/10/0"));
    if (generation() == 2) control("ext changed");  // a status round reads it all again
    ASSERT_TRUE(waitFor([&] { return b->path[0]->state() == 0 && b->path[1]->state() == 2; }));
    ASSERT_TRUE(waitFor([&] { return b->input[0]->state() == 0; }));
    EXPECT_EQ(b->path[0]->toolTip(), "Error");
    // Read without a wait of its own: the outputs come in the same control line as the input that
    // was just awaited.
    EXPECT_EQ(b->output[0]->backgroundColour(), 0x0000CD);

    // "SIM #2" (or its ">") switches the device to its second SIM (the first generation's
    // simulated device has one card only: it stays on the first). The second generation's click
    // comes in the middle of a status round: the switch follows the round.
    const LinkState& link = m_gui->app().core().link().state();
    if (generation() == 2) {
        // Lets a running round end, then asks for a new one and waits for its start. The click
        // then falls early in a fresh round and not at the end of an old one.
        ASSERT_TRUE(waitFor([&] { return !link.statusRoundRunning; }));
        control("ext changed");
        ASSERT_TRUE(waitFor([&] { return link.statusRoundRunning; }));
    }
    QTest::mouseClick(b->simButton[1], Qt::LeftButton);
    if (generation() == 1) {
        // With no round in the way the click sets the job at once. The test ends here for this
        // generation, as no second card would answer.
        EXPECT_EQ(link.job(), job::kSelectSim2);
        return;
    }
    // The round still holds the link, so the request may not have become the job yet; the SIM's
    // state below shows that it was carried out later.
    EXPECT_NE(link.job(), job::kSelectSim2);
    ASSERT_TRUE(waitFor([&] { return b->sim[1]->state() == 1; }));
    EXPECT_EQ(b->sim[1]->backgroundColour(), 0x5F9EA0);
    EXPECT_EQ(b->sim[0]->backgroundColour(), 0xDCDCDC);
    EXPECT_EQ(record().activeSim, 1);
    EXPECT_EQ(b->network->text(), "OtherNet");
    // The rounds go on after the switch.
    ASSERT_TRUE(waitFor([&] { return link.statusRoundRunning; }));
    // A full round has to start and end, and the job has to go back to none: the switch must not
    // leave the link occupied.
    ASSERT_TRUE(waitFor([&] { return !link.statusRoundRunning && link.job() == job::kNone; }));
}

// The name function makes the tests end in Gen1 and Gen2 instead of the parameter's index 0 and 1.
INSTANTIATE_TEST_SUITE_P(Generations, StatusPageDevice, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::ui::test
