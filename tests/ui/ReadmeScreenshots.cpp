// The README's pictures and its first session in the window: the real window against a
// simulated second-generation device that has been connected and read, with its live status
// and events coming in. The whole window is taken once, and every page on its own. Each picture
// is taken only once its page shows what it is there to show, so a picture of an empty page
// fails the run instead of reaching the README. Then a value changed on the Settings page is
// written, and the device keeps it.
//
// The pictures go to $OSTREL_README_IMAGES when it is set (scripts/readme-screenshots.sh sets
// it to docs/images), else to the build tree's screenshots/readme folder.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "device/link/LinkState.h"
#include "store/SettingsForm.h"
#include "ui/pages/ConsolePage.h"
#include "ui/pages/EventPage.h"
#include "ui/pages/SettingsPage.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace ostrel::ui::test {
namespace {

constexpr int kDeviceWaitMs = 20000;
constexpr int kStoredEvents = 5;
// A picture larger than this is too heavy for the README.
constexpr qint64 kMaxPictureBytes = 150 * 1024;

QString pictureFolder() {
    const char* chosen = std::getenv("OSTREL_README_IMAGES");
    return chosen && *chosen ? QString::fromLocal8Bit(chosen)
                             : QStringLiteral(OSTREL_SCREENSHOT_DIR "/readme");
}

class ReadmeScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        m_control = m_dir.file("control");
        m_deviceFile = m_dir.file("device.ini");
        m_sim = std::make_unique<DevSim>(
            2, QStringList{"--status-lines", "--status-interval", "2000", "--control",
                           QString::fromStdString(m_control), "--config",
                           QString::fromStdString(m_deviceFile)});
        ASSERT_TRUE(m_sim->portIsFree());
        m_gui = std::make_unique<GuiApp>(m_sim->initIni());
        ASSERT_TRUE(m_gui->startAndLogin());
        m_gui->window().show();
    }
    ToolCore& core() { return m_gui->app().core(); }
    MainWindow& window() { return m_gui->window(); }
    void control(const std::string& line) {
        std::ofstream(m_control, std::ios::app) << line << "\n";
    }
    QWidget& openPage(int page) {
        window().selectPage(page);
        QApplication::processEvents();
        return *window().pageWindow(page);
    }
    // Writes the picture and checks that it is a picture of a sensible size.
    void save(QWidget& widget, const QString& name) {
        QApplication::processEvents();
        QDir().mkpath(pictureFolder());
        const QString path = QDir(pictureFolder()).filePath(name + QStringLiteral(".png"));
        const QImage picture = widget.grab().toImage();
        ASSERT_TRUE(picture.save(path)) << path.toStdString();
        const QFileInfo written(path);
        EXPECT_LE(written.size(), kMaxPictureBytes) << path.toStdString();
        EXPECT_GE(picture.width(), 400) << path.toStdString();
        m_saved.push_back(name);
    }

    TempDir m_dir;
    std::string m_control;
    std::string m_deviceFile;       // the configuration the simulated device keeps
    std::unique_ptr<DevSim> m_sim;  // destroyed after the window
    std::unique_ptr<GuiApp> m_gui;
    std::vector<QString> m_saved;
};

TEST_F(ReadmeScreenshots, EveryPageOfAConnectedDeviceThenAWrittenChange) {
    // Connected, identified and read (the Connection page reads after connecting).
    ASSERT_NO_FATAL_FAILURE(connectDevice(*m_gui));
    ASSERT_TRUE(waitFor(
        [&] {
            const JobResult* read = core().session().resultOf({job::kRead});
            return read && read->succeeded();
        },
        kDeviceWaitMs))
        << "the configuration was not read";
    QWidget& connection = openPage(page::kConnection);
    ASSERT_FALSE(child<QLineEdit>(connection, "idDeviceId")->text().isEmpty());
    ASSERT_NO_FATAL_FAILURE(save(window(), QStringLiteral("main-window")));
    ASSERT_NO_FATAL_FAILURE(save(connection, QStringLiteral("page-connection")));
    ASSERT_NO_FATAL_FAILURE(save(openPage(page::kSettings), QStringLiteral("page-settings")));
    ASSERT_NO_FATAL_FAILURE(save(openPage(page::kExpert), QStringLiteral("page-expert")));

    // The status rounds fill the board: links, SIM cards, the device clock.
    QWidget& status = openPage(page::kStatus);
    ASSERT_TRUE(waitFor(
        [&] {
            const LiveStatusRecord& r = core().live().record();
            return r.ethernetState == 1 && r.powerState == 1;
        },
        kDeviceWaitMs));
    QTest::qWait(1500);  // the round's later steps (modem, SIM cards) and a clock tick
    ASSERT_NO_FATAL_FAILURE(save(status, QStringLiteral("page-status")));

    // The stored log (the live side adds a test report now and then), then a burglary in
    // zone 3 and its acknowledgement on path A.
    auto& events = static_cast<EventPage&>(openPage(page::kEvent));
    ASSERT_TRUE(waitFor([&] { return events.rowCount() >= kStoredEvents; }, kDeviceWaitMs))
        << events.rowCount();
    control("evt 1130 1 3");
    control("rep");
    const auto acknowledgedBurglary = [&] {
        for (int row = 0; row < events.rowCount(); ++row)
            if (events.cellText(row, 3) == QLatin1String("1130") &&
                events.cellText(row, 5) == QLatin1String("3") && !events.cellText(row, 7).isEmpty())
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor(acknowledgedBurglary, kDeviceWaitMs));
    ASSERT_NO_FATAL_FAILURE(save(events, QStringLiteral("page-event")));

    // The console: "status" typed in, and the device's answer, its status banner.
    auto& console = static_cast<ConsolePage&>(openPage(page::kConsole));
    QWidget* text = child<QWidget>(console, "consoleText");
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("status"));
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_TRUE(
        waitFor([&] { return console.consoleText().contains(QStringLiteral("GENERAL STATUS")); },
                kDeviceWaitMs))
        << console.consoleText().toStdString();
    QTest::qWait(500);  // the rest of the banner
    ASSERT_NO_FATAL_FAILURE(save(console, QStringLiteral("page-console")));

    EXPECT_EQ(m_saved.size(), 7u);

    // The first session goes on: the test report period becomes 12 hours, and Write (after its
    // question, answered yes) stores it in the device.
    auto& settingsPage = static_cast<SettingsPage&>(openPage(page::kSettings));
    QLineEdit* period = settingsPage.field(settings::control::kTestPeriod);
    ASSERT_NE(period, nullptr);
    period->setFocus();
    period->selectAll();
    QTest::keyClick(period, Qt::Key_Delete);
    QTest::keyClicks(period, QStringLiteral("12"));
    core().session().clearResults();
    window().toolButton(MainWindow::Write)->click();
    ASSERT_TRUE(waitFor(
        [&] {
            const JobResult* write = core().session().resultOf({job::kWrite});
            return write && write->succeeded();
        },
        kDeviceWaitMs));
    EXPECT_NE(TempDir::read(m_deviceFile).find("test_period=12h"), std::string::npos)
        << TempDir::read(m_deviceFile);
}

}  // namespace
}  // namespace ostrel::ui::test
