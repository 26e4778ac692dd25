// The History dialog in the real window: opened from the Connection page, it lists a device's
// versions and names the files it skipped, shows the differences of two versions in the grid
// with the difference colours, restores a version by the path of Load, and asks before it
// restores a version of another device than the connected one.
#include "GuiTestSupport.h"
#include "app/ToolCore.h"
#include "app/WriteVerifier.h"
#include "ui/dialogs/HistoryDialog.h"
#include "ui/grid/GridView.h"
#include "ui/pages/ConnectionPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

constexpr const char* kDevice = "QX-0012AB34";
constexpr int kCrimson = 0xDC143C;
constexpr int kDarkSlateBlue = 0x483D8B;
constexpr int kWhite = 0xFFFFFF;
constexpr int kDeviceWaitMs = 20000;

// A second-generation configuration of the device as a plain-text file: the device name set,
// every other parameter at its default.
std::string plainConfiguration(const std::string& name, const std::string& deviceId = kDevice) {
    return "[system]\r\nname=" + name +
           "\r\n[LOGIN]\r\nPassword=6817\r\n[DEVICE]\r\ndev_id=" + deviceId + "\r\nver=2104\r\n";
}

// Two versions of kDevice: FIRST, then SECOND; and a hand-renamed copy beside them.
void recordTwoVersions(GuiApp& gui) {
    ToolCore& core = gui.app().core();
    ConfigHistory& history = core.configFiles().history();
    std::string problem;
    const std::string first = gui.documents().write("first.qxf", plainConfiguration("FIRST"));
    const std::string second = gui.documents().write("second.qxf", plainConfiguration("SECOND"));
    ASSERT_TRUE(history.recordFile(kDevice, first, CalendarTime{2025, 2, 3, 9, 5, 7},
                                   core.configFiles().catalogue(), problem))
        << problem;
    ASSERT_TRUE(history.recordFile(kDevice, second, CalendarTime{2025, 2, 3, 9, 6, 0},
                                   core.configFiles().catalogue(), problem))
        << problem;
    gui.documents().write("OSTREL/QXF/AutoSave/" + std::string(kDevice) + "_renamed.qxf",
                          plainConfiguration("OTHER"));
}

std::string editedName(GuiApp& gui) {
    return gui.app().core().database().selectValue("Ostrel_v2", "value", "id=1001");
}

TEST(HistoryDialogTest, ListsComparesAndRestoresAVersion) {
    GuiApp gui;
    ASSERT_TRUE(gui.startAndLogin());
    ASSERT_NO_FATAL_FAILURE(recordTwoVersions(gui));
    MainWindow& w = gui.window();
    ConnectionPage* page = w.connectionPage();
    auto* history = child<QPushButton>(*page, "historyButton");
    EXPECT_FALSE(history->isEnabled());  // no device, no file yet

    // Loading a file of the device makes its history reachable.
    gui.fileAnswers.push_back(QString::fromStdString(gui.documents().file("second.qxf")));
    w.toolButton(MainWindow::Load)->click();
    ASSERT_EQ(editedName(gui), "SECOND");
    ASSERT_TRUE(history->isEnabled());

    bool shown = false;
    gui.dialogDrivers.push_back([&](QDialog& d) -> int {
        auto* dialog = qobject_cast<HistoryDialog*>(&d);
        if (!dialog) return int(QDialog::Rejected);
        shown = true;
        d.show();
        QApplication::processEvents();
        saveScreenshot(d, "history-dialog");
        EXPECT_EQ(dialog->listing().versions.size(), 2u);
        EXPECT_EQ(child<GridView>(d, "historyVersionList")->gridModel().rowCount(), 2);
        EXPECT_TRUE(child<QLabel>(d, "historySkippedText")
                        ->text()
                        .contains(QString(kDevice) + "_renamed.qxf: not an autosave name"));

        // The newest against the one before: the device name, under its group's header row.
        EXPECT_EQ(child<QLabel>(d, "historySummaryText")->text(), "1 parameter differs.");
        EXPECT_EQ(dialog->comparison().differences.size(), 1u);
        if (dialog->comparison().differences.size() != 1u) return int(QDialog::Rejected);
        EXPECT_EQ(dialog->comparison().differences[0].oldValue, "FIRST");
        EXPECT_EQ(dialog->comparison().differences[0].newValue, "SECOND");
        GridView* diff = child<GridView>(d, "historyDiffList");
        EXPECT_EQ(diff->gridModel().rowCount(), 2);
        EXPECT_EQ(diff->gridModel().cellText(0, 1), "System");
        EXPECT_EQ(diff->callbacks().rowText(0), kWhite);
        EXPECT_EQ(diff->callbacks().rowBackground(0), kDarkSlateBlue);
        EXPECT_EQ(diff->callbacks().rowText(1), kCrimson);
        EXPECT_EQ(diff->gridModel().cellText(1, 2), "FIRST");
        EXPECT_EQ(diff->gridModel().cellText(1, 3), "SECOND");

        // The device was not read: there is nothing to compare, and nothing to restore.
        dialog->compare(HistoryDialog::kDeviceChoice, 2);
        EXPECT_EQ(child<QLabel>(d, "historySummaryText")->text(),
                  "The device has not been read yet.");
        dialog->compare(2, HistoryDialog::kDeviceChoice);
        EXPECT_FALSE(child<QPushButton>(d, "restoreButton")->isEnabled());
        dialog->compare(2, 1);
        EXPECT_TRUE(child<QPushButton>(d, "restoreButton")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(d, "restoreWriteButton")->isEnabled());  // no device
        child<QPushButton>(d, "restoreButton")->click();
        return d.result();
    });
    history->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(gui.dialogDrivers.empty());
    EXPECT_EQ(editedName(gui), "FIRST");  // loaded as Load loads
}

TEST(HistoryDialogDevice, AVersionOfAnotherDeviceIsAskedAboutFirst) {
    DevSim device(2);
    GuiApp gui(device.initIni() + "[SYSTEM]\r\nAutoRead=0\r\n");
    ASSERT_TRUE(gui.startAndLogin());
    ASSERT_NO_FATAL_FAILURE(recordTwoVersions(gui));
    MainWindow& w = gui.window();
    ConnectionPage* page = w.connectionPage();
    ASSERT_NO_FATAL_FAILURE(connectDevice(gui));
    const std::string connected = gui.app().core().session().identity().deviceId;
    ASSERT_FALSE(connected.empty());
    Session& session = gui.app().core().session();
    session.clearResults();
    w.toolButton(MainWindow::Read)->click();
    ASSERT_TRUE(waitFor([&] { return session.resultOf({job::kRead}) != nullptr; }, kDeviceWaitMs));
    ASSERT_TRUE(session.resultOf({job::kRead})->succeeded());

    const auto drive = [&](Answer answer, bool& accepted) {
        gui.dialogDrivers.push_back([&, answer](QDialog& d) -> int {
            auto* dialog = qobject_cast<HistoryDialog*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            // The connected device's read is its version; it equals the device's values.
            auto* devices = child<QComboBox>(d, "historyDeviceCombo");
            EXPECT_EQ(devices->currentText().toStdString(), connected);
            EXPECT_EQ(dialog->listing().versions.size(), 1u);
            dialog->compare(HistoryDialog::kDeviceChoice, 1);
            EXPECT_TRUE(dialog->comparison().equal());
            EXPECT_TRUE(child<QPushButton>(d, "restoreWriteButton")->isEnabled());

            devices->setCurrentText(kDevice);
            EXPECT_EQ(dialog->listing().versions.size(), 2u);
            dialog->compare(2, 1);
            gui.answers.push_back(answer);
            child<QPushButton>(d, "restoreButton")->click();
            accepted = d.result() == QDialog::Accepted;
            return d.result();
        });
        child<QPushButton>(*page, "historyButton")->click();
    };
    bool accepted = true;
    const std::size_t before = gui.messages.size();
    drive(Answer::No, accepted);
    EXPECT_FALSE(accepted);
    ASSERT_EQ(gui.messages.size(), before + 1);
    EXPECT_EQ(gui.messages.back(),
              "[History] " + std::string(kDevice) + "@1 is a configuration of " + kDevice +
                  ", the connected device is " + connected + ".\r\nRestore it all the same?");
    EXPECT_NE(editedName(gui), "FIRST");

    drive(Answer::Yes, accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(editedName(gui), "FIRST");

    // Restore and write: the version is loaded, written (after the write's own question) and
    // verified; the write's autosave and the verification's read-back are the connected
    // device's next versions.
    session.clearResults();
    gui.dialogDrivers.push_back([&](QDialog& d) -> int {
        auto* dialog = qobject_cast<HistoryDialog*>(&d);
        if (!dialog) return int(QDialog::Rejected);
        child<QComboBox>(d, "historyDeviceCombo")->setCurrentText(kDevice);
        dialog->compare(1, 2);
        gui.answers.push_back(Answer::Yes);  // another device's version
        gui.answers.push_back(Answer::Yes);  // "Are you sure you are modifying the device?"
        child<QPushButton>(d, "restoreWriteButton")->click();
        return d.result();
    });
    child<QPushButton>(*page, "historyButton")->click();
    ASSERT_TRUE(
        waitFor([&] { return session.resultOf({session_job::kWriteVerification}) != nullptr; },
                3 * kDeviceWaitMs));
    EXPECT_TRUE(session.resultOf({session_job::kWriteVerification})->succeeded());
    const HistoryListing after = gui.app().core().configFiles().history().list(connected);
    ASSERT_EQ(after.versions.size(), 3u);
    EXPECT_EQ(after.versions[1].entry.kind, VersionKind::Write);
    EXPECT_EQ(after.versions[2].entry.kind, VersionKind::Read);
    EXPECT_EQ(after.versions[2].entry.changed, 0);  // the read-back holds what was written
    // Changed: what the written version changed against the device's read.
    ConfigHistory& history = gui.app().core().configFiles().history();
    const ConfigComparison written = compareConfigurations(
        history.read(after.versions[0].path).set, history.read(after.versions[1].path).set,
        *gui.app().core().configFiles().catalogue());
    EXPECT_GE(written.differences.size(), 1u);
    EXPECT_EQ(after.versions[1].entry.changed, static_cast<int>(written.differences.size()));
    EXPECT_EQ(editedName(gui), "SECOND");
}

}  // namespace
}  // namespace ostrel::ui::test
