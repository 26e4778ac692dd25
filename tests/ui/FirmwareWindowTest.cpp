// The firmware window: its three steps drawn as the current one changes (with a screenshot of
// each), Cancel refused while the device installs, and an upgrade started with the Connection
// page's Upgrade button against the simulated device, the window responsive while the blocks
// stream. The cloud firmware window opens at 0% and leaves QDialog::open as Qt has it.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "core/StatusLineTexts.h"
#include "device/link/LinkState.h"
#include "ui/dialogs/FirmwareWindow.h"
#include "ui/pages/ConnectionPage.h"
#include "ui/pages/ConsolePage.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/DrawingResources.h"
#include "ui/widgets/LastingNotice.h"
#include "ui/widgets/StatusLine.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace ostrel::ui::test {
namespace {

constexpr int kDeviceWaitMs = 30000;
const QColor kSteelBlue(70, 130, 180);
const QColor kLightSteelBlue(176, 196, 222);

TEST(FirmwareWindowSteps, TheCurrentStepIsBoldSteelBlue) {
    ensureQApplication();
    DrawingResources resources;
    FirmwareWindow window(resources, nullptr);
    int cancels = 0;
    window.open([&] { ++cancels; });
    auto* del = child<QLabel>(window, "stepDelete");
    auto* copy = child<QLabel>(window, "stepCopy");
    auto* upgrade = child<QLabel>(window, "stepUpgrade");
    auto* bar = child<QProgressBar>(window, "firmwareBar");
    auto* cancel = child<QPushButton>(window, "firmwareCancel");

    window.showStep(1, 15, 50, 30);
    EXPECT_TRUE(del->font().bold());
    EXPECT_FALSE(copy->font().bold());
    // The step colours, in their shades that read on the window's ground.
    const QColor ground = window.palette().color(QPalette::Window);
    EXPECT_EQ(del->palette().color(QPalette::WindowText), readableTextOn(kSteelBlue, ground));
    EXPECT_EQ(copy->palette().color(QPalette::WindowText), readableTextOn(kLightSteelBlue, ground));
    EXPECT_NE(del->palette().color(QPalette::WindowText),
              copy->palette().color(QPalette::WindowText));
    EXPECT_EQ(bar->maximum(), 50);
    EXPECT_EQ(bar->value(), 15);
    EXPECT_EQ(window.percentText(1), "30%");
    EXPECT_EQ(window.percentText(2), "");
    saveScreenshot(window, "firmware-step1");

    window.showStep(2, 45, 100, 45);  // the formatting finished before step 1's bar did
    EXPECT_FALSE(del->font().bold());
    EXPECT_TRUE(copy->font().bold());
    EXPECT_EQ(window.percentText(1), "100%");
    EXPECT_EQ(window.percentText(2), "45%");
    saveScreenshot(window, "firmware-step2");

    window.showStep(3, 60, 217, 27);
    window.enableCancel(false);
    EXPECT_TRUE(upgrade->font().bold());
    EXPECT_EQ(window.percentText(1), "100%");
    EXPECT_EQ(window.percentText(2), "100%") << "the transfer was confirmed before the install";
    EXPECT_EQ(window.percentText(3), "27%");
    EXPECT_FALSE(cancel->isEnabled());
    saveScreenshot(window, "firmware-step3");
    window.reject();  // Escape while the device installs
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(window.isVisible());

    window.enableCancel(true);
    cancel->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(window.isVisible());
    window.open({});
    EXPECT_EQ(window.percentText(1), "") << "opening clears the percentages";
}

TEST(CloudFirmwareWindowOpen, StartsAtZeroAndLeavesQDialogOpenToQt) {
    ensureQApplication();
    DrawingResources resources;
    QWidget owner;
    CloudFirmwareWindow window(resources, &owner);
    auto* percent = child<QLabel>(window, "cloudFirmwarePercent");
    window.setPercent(40);
    window.openWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(percent->text(), "0%");

    window.hide();
    window.setPercent(55);
    QDialog& dialog = window;
    dialog.open();
    EXPECT_EQ(window.windowModality(), Qt::WindowModal) << "QDialog::open is Qt's own";
    EXPECT_EQ(percent->text(), "55%") << "QDialog::open does not restart the window";
    window.hide();
}

// The first line carries PA10, the version the page has to show after the upgrade. The 60000 bytes
// after it count from 0 to 250 over and over; 251 is prime, so the pattern does not line up with
// power-of-two block sizes and such neighbouring blocks differ.
std::string writeFirmware(const TempDir& dir) {
    std::string bytes = "OSTREL_2.06_PA10 window test\r\n";
    for (int i = 0; i < 60000; ++i) bytes += static_cast<char>(i % 251);
    return dir.write("fw.xtf", bytes);
}

const JobResult* upgradeResult(GuiApp& gui) {
    return gui.app().core().session().resultOf({job::kFirmware});
}

const JobResult* readResult(GuiApp& gui) {
    return gui.app().core().session().resultOf({job::kRead});
}

TEST(FirmwareWindowUpgrade, TheUpgradeButtonRunsTheJob) {
    DevSim sim(2);
    GuiApp gui(sim.initIni() + "[SYSTEM]\r\nAutoRead=0\r\n[FW]\r\nCopyV2=0\r\n");
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    ConnectionPage* page = w.connectionPage();
    auto* connect = child<QPushButton>(*page, "usbConnectButton");
    auto* upgrade = child<QPushButton>(*page, "upgradeButton");
    auto* deviceId = child<QLineEdit>(*page, "idDeviceId");
    auto* firmwareField = child<QLineEdit>(*page, "idFirmware");
    EXPECT_FALSE(upgrade->isEnabled()) << "disabled until identified";
    ASSERT_TRUE(waitFor([&] { return connect->isEnabled(); }));
    connect->click();
    ASSERT_TRUE(waitFor([&] { return !deviceId->text().isEmpty() && upgrade->isEnabled(); },
                        kDeviceWaitMs));
    QTest::qWait(500);

    TempDir files;
    gui.fileAnswers.push_back(QString::fromStdString(writeFirmware(files)));
    FirmwareWindow* window = w.firmwareWindow();
    int stepsSeen = 0;
    bool responsive = false;
    QString formatShownDone;  // step 1's percentage while the file is sent
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Timers keep firing while the blocks stream: the loop is never blocked.
        if (window->isVisible() && window->currentStep() == 2 && !responsive) {
            responsive = true;
            formatShownDone = window->percentText(1);
            saveScreenshot(*window, "firmware-window-transfer");
        }
        stepsSeen = std::max(stepsSeen, window->currentStep());
    });
    watch.start(5);
    upgrade->click();
    ASSERT_FALSE(gui.messages.empty());
    EXPECT_EQ(gui.messages[0].rfind("[Firmware Upgrade] Are you sure you want to upgrade", 0), 0u);
    const auto shown = [&] {
        std::string all = w.bottomStatus()->text().toStdString();
        for (const std::string& m : gui.messages) all += "\n" + m;
        return all;
    };
    ASSERT_TRUE(waitFor([&] { return upgradeResult(gui) != nullptr; }, kDeviceWaitMs * 2))
        << shown();
    EXPECT_TRUE(upgradeResult(gui)->succeeded()) << shown();
    EXPECT_EQ(w.bottomEvent(), StatusEvent::FirmwareSucceeded);
    EXPECT_EQ(stepsSeen, 3);
    EXPECT_TRUE(responsive);
    EXPECT_EQ(formatShownDone, "100%") << "the formatting had finished";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(firmwareField->text(), "PA10");
}

// With "Reading after connection" the device is read as soon as it is back from the upgrade:
// the upgrade's outcome stays on the bottom line and the read's lines go to the Console, until
// the user acts next.
TEST(FirmwareWindowUpgrade, TheOutcomeStaysUntilTheUserActs) {
    DevSim sim(2);
    GuiApp gui(sim.initIni() + "[SYSTEM]\r\nAutoRead=1\r\n[FW]\r\nCopyV2=0\r\n");
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    Session& session = gui.app().core().session();
    ASSERT_NO_FATAL_FAILURE(connectDevice(gui));
    ASSERT_TRUE(waitFor([&] { return readResult(gui) != nullptr; }, kDeviceWaitMs));
    ASSERT_TRUE(waitFor([&] { return session.jobEnded(); }, kDeviceWaitMs));
    session.clearResults();

    TempDir files;
    gui.fileAnswers.push_back(QString::fromStdString(writeFirmware(files)));
    child<QPushButton>(*w.connectionPage(), "upgradeButton")->click();
    ASSERT_TRUE(waitFor([&] { return upgradeResult(gui) != nullptr; }, kDeviceWaitMs * 2));
    ASSERT_TRUE(upgradeResult(gui)->succeeded());
    ASSERT_TRUE(waitFor([&] { return readResult(gui) != nullptr; }, kDeviceWaitMs))
        << "the device is read once it is back";
    EXPECT_TRUE(readResult(gui)->succeeded());
    EXPECT_EQ(w.bottomEvent(), StatusEvent::FirmwareSucceeded);
    EXPECT_EQ(w.bottomStatus()->code(), status_colour::kSuccess);
    EXPECT_TRUE(w.lastingNotice().held());
    auto* console = child<QPlainTextEdit>(*w.consolePage(), "consoleText");
    EXPECT_TRUE(console->toPlainText().contains(status_text::kReadSucceeded))
        << "the read's outcome is kept in the Console";
    saveScreenshot(w, "firmware-upgrade-outcome-kept");

    // A click anywhere ends the notice; the next read shows its own outcome.
    QTest::mouseClick(w.bottomStatus(), Qt::LeftButton);
    EXPECT_FALSE(w.lastingNotice().held());
    session.clearResults();
    w.toolRead();
    ASSERT_TRUE(waitFor([&] { return readResult(gui) != nullptr; }, kDeviceWaitMs));
    EXPECT_EQ(w.bottomEvent(), StatusEvent::ReadSucceeded);
}

}  // namespace
}  // namespace ostrel::ui::test
