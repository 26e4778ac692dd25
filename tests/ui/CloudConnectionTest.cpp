// The window's cloud parts against ostrel-relaysim on loopback: the device code behind "QX -"
// and the cloud Connect buttons, the cloud-connected view and its Disconnect, the start-up
// firmware query, the cloud progress window of a relay upgrade, and the Status and Event pages
// filled from the relay.
#include "CloudWindow.h"
#include "ui/dialogs/FirmwareWindow.h"
#include "ui/pages/ConnectionPage.h"
#include "ui/pages/EventPage.h"
#include "ui/pages/StatusBoard.h"
#include "ui/pages/StatusIndicator.h"
#include "ui/pages/StatusPage.h"
#include "ui/widgets/NamedPalette.h"
#include "ui/widgets/StatusLine.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace ostrel::ui::test {
namespace {

using ostrel::test::RelaySimProcess;

constexpr const char* kCode = kCloudCode;

// The colour of the icon's opaque pixels (the tint), or an invalid colour without any.
QColor iconTint(const QIcon& icon) {
    const QImage image = icon.pixmap(ConnectionPage::kIconPixels).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) return QColor(image.pixel(x, y)).toRgb();
    return {};
}

const QColor kIndianRed = NamedPalette::qcolor(NamedPalette::kIndianRed);
const QColor kCadetBlue = NamedPalette::qcolor(NamedPalette::kCadetBlue);

TEST(CloudDeviceCode, OnlyAValidCodeEnablesBothCloudButtons) {
    GuiApp gui;
    ASSERT_TRUE(gui.startAndLogin());
    ConnectionPage* page = gui.window().connectionPage();
    auto* field = child<QLineEdit>(*page, "deviceIdEdit");
    EXPECT_EQ(field->maxLength(), 8);
    struct Case {
        const char* typed;
        bool valid;
        bool notHexMessage;
    } cases[] = {
        {"5A0E93EC", true, false},                       // eight digits with their check byte
        {"5a0e93ec", true, false},                       // in either case
        {"5A0E93ED", false, false},                      // a wrong check byte
        {"810012", true, false},                         // six digits from 8100
        {"8101FF", true, false},                         // … and from 8101
        {"810212", false, false},                        // other six digits
        {"5A0E9G", false, true},                         // not hexadecimal
        {"81-0012", false, true},   {"", false, false},  // other lengths
        {"8100", false, false},     {"5A0E93E", false, false},
        {"5A0E93EC", true, false},  // valid again after an invalid code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        gui.messages.clear();
        gui.messageIcons.clear();
        field->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(page->deviceIdValid(), c.valid);
        EXPECT_EQ(cloudButton(*page)->isEnabled(), c.valid);
        EXPECT_EQ(gui.window().toolButton(MainWindow::Cloud)->isEnabled(), c.valid);
        ASSERT_EQ(gui.messages.size(), c.notHexMessage ? 1u : 0u);
        if (c.notHexMessage) {
            EXPECT_EQ(gui.messages[0], "[Device ID] Device ID has only HEX digits");
            EXPECT_EQ(gui.messageIcons[0], MessageIcon::Information);
        }
    }
}

TEST(CloudStartUp, TheWindowAsksTheRelayForItsNewestFirmware) {
    CloudWindow w({"--device", kCode});
    ASSERT_TRUE(w.start()) << w.relay.firstLine();
    EXPECT_EQ(w.session().resultOf({cloud_job::kFirmwareQuery})->outcome, JobOutcome::Succeeded);
    EXPECT_EQ(w.session().relayFirmware(), kOfferedFirmware);
    EXPECT_EQ(child<QLabel>(*w.page, "firmwareStatusText")->text(), "Last firmware: PB10");
    // The query's connection is closed again (start() waited for it): the cloud view is not
    // shown, and USB may connect again.
    EXPECT_EQ(cloudButton(*w.page)->text(), "Connect");
    EXPECT_FALSE(cloudButton(*w.page)->isEnabled()) << "no code typed yet";
}

TEST(CloudStartUp, WithoutARelayTheQueryFailsQuietly) {
    GuiApp gui;  // the relay's port is closed
    ASSERT_TRUE(gui.startAndLogin());
    Session& session = gui.app().core().session();
    ASSERT_TRUE(waitFor([&] { return session.resultOf({cloud_job::kFirmwareQuery}); }));
    EXPECT_EQ(session.resultOf({cloud_job::kFirmwareQuery})->outcome, JobOutcome::Failed);
    EXPECT_TRUE(gui.messages.empty()) << gui.messages[0];
    EXPECT_TRUE(
        child<QLabel>(*gui.window().connectionPage(), "firmwareStatusText")->text().isEmpty());
}

TEST(CloudConnect, TheCloudConnectedViewAndItsDisconnect) {
    CloudWindow w({"--device", kCode});
    ASSERT_TRUE(w.start()) << w.relay.firstLine();
    MainWindow& window = w.gui.window();
    QPushButton* toolCloud = window.toolButton(MainWindow::Cloud);
    EXPECT_EQ(toolCloud->toolTip(), "Connect to cloud server (Ctrl+Shift+K)");
    EXPECT_EQ(iconTint(toolCloud->icon()), kCadetBlue);

    const JobResult* result = w.connect();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->outcome, JobOutcome::Succeeded) << result->text;
    ConnectionPage& page = *w.page;
    // The faces: Disconnect in indian red, here and on the toolbar.
    EXPECT_EQ(cloudButton(page)->text(), "Disconnect");
    EXPECT_EQ(cloudButton(page)->toolTip(), "Disconnect to cloud server");
    EXPECT_EQ(iconTint(cloudButton(page)->icon()), kIndianRed);
    EXPECT_EQ(toolCloud->toolTip(), "Disconnect to cloud server (Ctrl+Shift+K)");
    EXPECT_EQ(iconTint(toolCloud->icon()), kIndianRed);
    EXPECT_TRUE(cloudButton(page)->isEnabled());
    EXPECT_TRUE(toolCloud->isEnabled());
    // The relay holds the session: no USB connect, the code stays as it is.
    EXPECT_FALSE(child<QPushButton>(page, "usbConnectButton")->isEnabled());
    EXPECT_FALSE(window.toolButton(MainWindow::Connect)->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(page, "deviceIdEdit")->isReadOnly());
    // The device logged in: Set Password, Read, Write, Reset; Upgrade for the newer firmware.
    EXPECT_TRUE(child<QPushButton>(page, "setPasswordButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(page, "setDefaultsButton")->isEnabled());
    for (MainWindow::Tool t : {MainWindow::Read, MainWindow::Write, MainWindow::Reset})
        EXPECT_TRUE(window.toolButton(t)->isEnabled()) << t;
    auto* upgrade = child<QPushButton>(page, "upgradeButton");
    ASSERT_TRUE(waitFor([&] { return upgrade->isEnabled(); }, kRelayWaitMs));

    // The identity comes from the relay's replies, field by field.
    auto* imei = child<QLineEdit>(page, "idImei");
    auto* ccid2 = child<QLineEdit>(page, "idCcid2");
    ASSERT_TRUE(
        waitFor([&] { return !imei->text().isEmpty() && !ccid2->text().isEmpty(); }, kRelayWaitMs));
    const DeviceIdentity& id = w.session().identity();
    EXPECT_EQ(child<QLineEdit>(page, "idDeviceId")->text().toStdString(), id.deviceId);
    EXPECT_EQ(child<QLineEdit>(page, "idSerialNo")->text().toStdString(), id.serialNumber);
    EXPECT_EQ(child<QLineEdit>(page, "idVersion")->text().toStdString(), id.version);
    EXPECT_EQ(child<QLineEdit>(page, "idFirmware")->text(), "PA03");
    EXPECT_EQ(child<QLineEdit>(page, "idMac")->text().toStdString(), id.ethernetMac);
    EXPECT_EQ(imei->text().toStdString(), id.imei);
    EXPECT_EQ(child<QLineEdit>(page, "idCcid1")->text().toStdString(), id.ccid1);
    EXPECT_EQ(ccid2->text().toStdString(), id.ccid2);
    EXPECT_FALSE(id.ethernetMac.empty());
    EXPECT_TRUE(window.windowTitle().endsWith("(v2)")) << window.windowTitle().toStdString();
    EXPECT_EQ(child<QLabel>(page, "firmwareStatusText")->text(), "Last firmware: PB10");
    EXPECT_FALSE(child<QLabel>(page, "linkScoutLink")->isVisible());
    saveScreenshot(window, "page-0-connection-cloud-connected");

    // The toolbar's Cloud button is the same command: it disconnects.
    toolCloud->click();
    ASSERT_TRUE(waitFor([&] { return !w.session().cloudConnected(); }));
    EXPECT_EQ(cloudButton(page)->text(), "Connect");
    EXPECT_EQ(cloudButton(page)->toolTip(), "Connect to cloud server");
    EXPECT_EQ(iconTint(cloudButton(page)->icon()), kCadetBlue);
    EXPECT_EQ(toolCloud->toolTip(), "Connect to cloud server (Ctrl+Shift+K)");
    EXPECT_EQ(iconTint(toolCloud->icon()), kCadetBlue);
    EXPECT_TRUE(cloudButton(page)->isEnabled()) << "the code is still valid";
    EXPECT_FALSE(child<QLineEdit>(page, "deviceIdEdit")->isReadOnly());
    EXPECT_FALSE(child<QPushButton>(page, "setPasswordButton")->isEnabled());
    EXPECT_FALSE(upgrade->isEnabled());
    for (MainWindow::Tool t : {MainWindow::Read, MainWindow::Write, MainWindow::Reset})
        EXPECT_FALSE(window.toolButton(t)->isEnabled()) << t;

    // And a later connect works again.
    w.session().clearResults();
    result = w.connect();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->outcome, JobOutcome::Succeeded) << result->text;
    EXPECT_EQ(cloudButton(page)->text(), "Disconnect");
}

TEST(CloudConnect, AnOfflineDeviceShowsTheLinkAndTheWaitCountsDown) {
    CloudWindow w({"--device", std::string(kCode) + ",offline"});
    ASSERT_TRUE(w.start()) << w.relay.firstLine();
    w.typeCode(kCode);
    cloudButton(*w.page)->click();
    auto* link = child<QLabel>(*w.page, "linkScoutLink");
    ASSERT_TRUE(waitFor([&] { return link->isVisible(); }, kRelayWaitMs));
    // The countdown of the wait for the device ticks once a second on the bottom line.
    ASSERT_TRUE(waitFor([&] { return w.cloud().waitCounter() < CloudSession::kWaitSeconds; },
                        kRelayWaitMs));
    const QString line = w.gui.window().bottomStatus()->text();
    EXPECT_TRUE(line.contains(" - Waiting... (")) << line.toStdString();
    EXPECT_EQ(line.count(" - Waiting..."), 1) << line.toStdString();
    EXPECT_FALSE(w.gui.window().toolButton(MainWindow::Read)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w.page, "usbConnectButton")->isEnabled());
    // Disconnect hides nothing but ends the wait; the next connect hides the link.
    cloudButton(*w.page)->click();
    ASSERT_TRUE(waitFor([&] { return !w.session().cloudConnected(); }));
    EXPECT_EQ(w.cloud().waitCounter(), 0);
    cloudButton(*w.page)->click();
    EXPECT_FALSE(link->isVisible());
}

// An upgrade through the relay: the confirmation, the progress window at the relay's
// percentages, and each way it ends.
struct UpgradeCase {
    const char* name;
    const char* button;  // pressed once the window shows progress; null: the relay finishes
    JobOutcome outcome;
    bool stillConnected;
};

class CloudUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(CloudUpgrade, TheProgressWindowFollowsTheRelay) {
    const UpgradeCase& c = GetParam();
    CloudWindow w({"--device", kCode, "--firmware-step", "400"});
    ASSERT_TRUE(w.start()) << w.relay.firstLine();
    const JobResult* connected = w.connect();
    ASSERT_NE(connected, nullptr);
    ASSERT_EQ(connected->outcome, JobOutcome::Succeeded) << connected->text;
    auto* upgrade = child<QPushButton>(*w.page, "upgradeButton");
    ASSERT_TRUE(waitFor([&] { return upgrade->isEnabled(); }, kRelayWaitMs));

    w.gui.messages.clear();
    w.gui.answers.push_back(Answer::No);
    upgrade->click();
    ASSERT_EQ(w.gui.messages.size(), 1u);
    EXPECT_EQ(w.gui.messages[0].rfind("[Firmware Upgrade] Are you sure you want to upgrade", 0),
              0u);
    CloudFirmwareWindow* window = w.gui.window().cloudFirmwareWindow();
    QTest::qWait(600);  // a progress frame would have come by now
    EXPECT_FALSE(window->isVisible()) << "No starts nothing";
    EXPECT_EQ(w.session().resultOf({cloud_job::kFirmwareUpgrade}), nullptr);

    upgrade->click();  // Yes
    ASSERT_TRUE(
        waitFor([&] { return window->isVisible() && window->percent() > 0; }, kRelayWaitMs));
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Firmware upgrade in progress...");
    auto* percent = child<QLabel>(*window, "cloudFirmwarePercent");
    EXPECT_EQ(percent->text(), QStringLiteral("%1%").arg(window->percent()));
    EXPECT_TRUE(child<QPushButton>(*window, "cloudBackground")->isVisible());
    EXPECT_TRUE(child<QPushButton>(*window, "cloudCancel")->isVisible());
    for (const char* hidden : {"cloudStopHubx", "cloudStopTool", "cloudClose"})
        EXPECT_FALSE(child<QPushButton>(*window, hidden)->isVisible()) << hidden;
    if (c.button == nullptr) saveScreenshot(*window, "cloud-firmware-progress");

    if (c.button) child<QPushButton>(*window, c.button)->click();
    ASSERT_TRUE(
        waitFor([&] { return w.session().resultOf({cloud_job::kFirmwareUpgrade}); }, kRelayWaitMs));
    const JobResult* result = w.session().resultOf({cloud_job::kFirmwareUpgrade});
    EXPECT_EQ(result->outcome, c.outcome) << result->text;
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(waitFor([&] { return w.session().cloudConnected() == c.stillConnected; }));
    EXPECT_EQ(cloudButton(*w.page)->text(), c.stillConnected ? "Disconnect" : "Connect");
}

INSTANTIATE_TEST_SUITE_P(
    Endings, CloudUpgrade,
    ::testing::Values(UpgradeCase{"RelayFinishes", nullptr, JobOutcome::Succeeded, true},
                      UpgradeCase{"ContinueInBackground", "cloudBackground", JobOutcome::Succeeded,
                                  false},
                      UpgradeCase{"Cancel", "cloudCancel", JobOutcome::Cancelled, true}),
    [](const ::testing::TestParamInfo<UpgradeCase>& info) { return info.param.name; });

TEST(CloudPages, TheStatusAndEventPagesFillFromTheRelay) {
    // The status through the relay every second of the Status page.
    CloudWindow w({"--device", kCode}, "[CLOUD]\r\nStatusTimer=1\r\n");
    ASSERT_TRUE(w.start()) << w.relay.firstLine();
    const JobResult* connected = w.connect();
    ASSERT_NE(connected, nullptr);
    ASSERT_EQ(connected->outcome, JobOutcome::Succeeded) << connected->text;
    // The login's own status answer comes first; the page's ticks ask again.
    ASSERT_TRUE(waitFor([&] { return !w.gui.app().core().live().record().powerText.empty(); },
                        kRelayWaitMs));
    QTest::qWait(1500);
    EXPECT_EQ(w.session().resultOf({cloud_job::kStatus}), nullptr)
        << "no status request while the Status page is not shown";

    MainWindow& window = w.gui.window();
    window.selectPage(page::kStatus);
    ASSERT_TRUE(waitFor([&] { return w.session().resultOf({cloud_job::kStatus}); }, kRelayWaitMs));
    EXPECT_EQ(w.session().resultOf({cloud_job::kStatus})->outcome, JobOutcome::Succeeded);
    auto* status = static_cast<StatusPage*>(window.pageWindow(page::kStatus));
    EXPECT_EQ(status->board()->power->text(), "12.1");
    EXPECT_FALSE(status->statusList()->isVisible()) << "the list is a USB first generation's";

    // A SIM click goes through the relay.
    status->switchToSim(2);
    ASSERT_TRUE(waitFor([&] { return w.session().resultOf({cloud_job::kSelectSim2}); }));
    EXPECT_EQ(w.session().resultOf({cloud_job::kSelectSim2})->outcome, JobOutcome::Succeeded);

    // The Event page asks for the log through the relay when it is made.
    window.selectPage(page::kEvent);
    auto* events = static_cast<EventPage*>(window.pageWindow(page::kEvent));
    ASSERT_TRUE(waitFor([&] { return events->rowCount() == 5; }, kRelayWaitMs))
        << events->rowCount();
    EXPECT_EQ(w.session().resultOf({cloud_job::kEventLog})->outcome, JobOutcome::Succeeded);
    saveScreenshot(window, "page-4-event-cloud");
}

// Through the relay the Event page asks for the log every fourth tick of its timer while it
// is shown, and the answers merge into the list by event number.
TEST(CloudPages, TheEventPageAsksTheRelayEveryFourthTickWhileShown) {
    CloudWindow w({"--device", kCode});
    ASSERT_TRUE(w.start()) << w.relay.firstLine();
    const JobResult* connected = w.connect();
    ASSERT_NE(connected, nullptr);
    ASSERT_EQ(connected->outcome, JobOutcome::Succeeded) << connected->text;
    MainWindow& window = w.gui.window();
    window.selectPage(page::kEvent);
    auto* events = static_cast<EventPage*>(window.pageWindow(page::kEvent));
    ASSERT_TRUE(waitFor([&] { return events->rowCount() == 5; }, kRelayWaitMs));
    auto numbers = [&] {
        std::set<QString> seen;
        for (int r = 0; r < events->rowCount(); ++r) seen.insert(events->cellText(r, 0));
        return seen;
    };
    const std::set<QString> first = numbers();
    ASSERT_EQ(first.size(), 5u);

    // Ticks called one after another (the page's own timer cannot run in between): the count
    // rises to four, asks, and starts again.
    while (events->cloudTicks() != 0) events->tick();
    w.session().clearResults();
    for (int tick = 1; tick < EventPage::kCloudPollTicks; ++tick) {
        events->tick();
        EXPECT_EQ(events->cloudTicks(), tick);
    }
    events->tick();
    EXPECT_EQ(events->cloudTicks(), 0) << "the fourth tick asks";
    ASSERT_TRUE(
        waitFor([&] { return w.session().resultOf({cloud_job::kEventLog}); }, kRelayWaitMs));
    EXPECT_EQ(w.session().resultOf({cloud_job::kEventLog})->outcome, JobOutcome::Succeeded);

    // While another page is shown the ticks are counted but nothing is asked; the first tick
    // once the page is shown again asks.
    window.selectPage(page::kConnection);
    w.session().clearResults();
    for (int tick = 0; tick < 2 * EventPage::kCloudPollTicks; ++tick) events->tick();
    EXPECT_GE(events->cloudTicks(), EventPage::kCloudPollTicks);
    window.pageWindow(page::kEvent)->show();
    window.pageWindow(page::kConnection)->hide();
    events->tick();
    EXPECT_EQ(events->cloudTicks(), 0);

    ASSERT_TRUE(
        waitFor([&] { return w.session().resultOf({cloud_job::kEventLog}); }, kRelayWaitMs));

    // The page's own timer: 2.5 s a tick, four ticks to the next request.
    w.session().clearResults();
    ASSERT_TRUE(waitFor([&] { return w.session().resultOf({cloud_job::kEventLog}); },
                        EventPage::kTickMs * (EventPage::kCloudPollTicks + 2)));
    // Every earlier answer's records came before this answer on the one connection.
    EXPECT_EQ(numbers(), first) << "the same events again: merged, not added";
    EXPECT_EQ(events->rowCount(), 5);

    // Without the relay's device nothing is counted.
    window.toolButton(MainWindow::Cloud)->click();
    ASSERT_TRUE(waitFor([&] { return !w.session().cloudConnected(); }));
    const int before = events->cloudTicks();
    events->tick();
    EXPECT_EQ(events->cloudTicks(), before);
}

}  // namespace
}  // namespace ostrel::ui::test
