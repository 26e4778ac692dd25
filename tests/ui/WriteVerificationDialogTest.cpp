// The verified write in the window: the dialog lists each parameter that did not stick with
// what was sent and what the device holds (or says the write was verified), and against the
// simulated device that drops one parameter the window shows exactly that one after a Write.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "core/SettingsKeys.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"
#include "ui/dialogs/WriteVerificationDialog.h"
#include "ui/widgets/NamedPalette.h"
#include "ui/widgets/StatusLine.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

using Column = WriteVerificationDialog::Column;

// Tests the verification dialog on its own, built from a job result and a list of mismatches, and
// then through the main window, where a write to a simulated device that drops one parameter must
// open it. Drivers queued in dialogDrivers operate the dialogs that the window opens: each is
// added before the click that leads to its dialog, and returns the dialog's result code. A missing
// table cell is read as empty text, so a comparison fails instead of the test crashing.
QString cell(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item ? item->text() : QString();
}

// Each entry holds the section, the parameter, its readable name, the value sent and the value
// found. The last flag marks a parameter that was not read back, which must be told apart from one
// that came back empty.
const std::vector<ParameterMismatch> kTwoMismatches = {
    {"system", "name", "Device name", "Lab 7", "OSTREL", false},
    {"srv1", "port", "Port", "U5000", "", true},
};

TEST(WriteVerificationDialogTest, EveryParameterThatDidNotStickIsARow) {
    ensureQApplication();
    // The dialog shows this text as it stands: "2 of 5" is not counted from the two mismatches
    // passed in.
    const JobResult result{session_job::kWriteVerification,
                           JobOutcome::Failed,
                           "Write not verified: 2 of 5 parameters differ from what was sent",
                           {}};
    WriteVerificationDialog dialog(result, kTwoMismatches);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Write device");
    EXPECT_EQ(child<QLabel>(dialog, "verificationSummaryLabel")->text(),
              QString::fromStdString(result.text));
    // The colour follows the outcome: red for a failed verification here, blue for a successful
    // one in the next test.
    EXPECT_EQ(dialog.summary()->palette().color(QPalette::WindowText),
              NamedPalette::qcolor(NamedPalette::kIndianRed));
    QTableWidget& table = *child<QTableWidget>(dialog, "verificationTable");
    EXPECT_TRUE(table.isVisible());
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(cell(table, 0, Column::ParameterColumn), "[system] name");
    EXPECT_EQ(cell(table, 0, Column::NameColumn), "Device name");
    EXPECT_EQ(cell(table, 0, Column::SentColumn), "Lab 7");
    EXPECT_EQ(cell(table, 0, Column::FoundColumn), "OSTREL");
    EXPECT_EQ(cell(table, 1, Column::ParameterColumn), "[srv1] port");
    EXPECT_EQ(cell(table, 1, Column::SentColumn), "U5000");
    // The found value of this entry is empty, but its flag is set, so the cell says so in words
    // instead of staying blank.
    EXPECT_EQ(cell(table, 1, Column::FoundColumn), "(not read back)");
    // No cell is edited in place.
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    saveScreenshot(dialog, "dialog-write-verification-differences");
    child<QPushButton>(dialog, "okButton")->click();
    // The dialog was opened with show(), so there is no return value to check; the button's effect
    // is read from the stored result.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(WriteVerificationDialogTest, AVerifiedWriteShowsItsCountAndNoTable) {
    ensureQApplication();
    const JobResult result{
        session_job::kWriteVerification, JobOutcome::Succeeded, "Write verified: 5 parameters", {}};
    WriteVerificationDialog dialog(result, {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.summary()->text(), "Write verified: 5 parameters");
    EXPECT_EQ(dialog.summary()->palette().color(QPalette::WindowText),
              NamedPalette::qcolor(NamedPalette::kCadetBlue));
    // The dialog itself is on the screen, so this can only be false because the table was hidden
    // for the empty list.
    EXPECT_FALSE(dialog.table()->isVisible());
    saveScreenshot(dialog, "dialog-write-verification-verified");
}

// The program settings dialog turns the verification off and on again, stored at once.
TEST(WriteVerificationDialogTest, TheProgramSettingsCheckBoxStoresTheSetting) {
    GuiApp gui;
    ASSERT_TRUE(gui.startAndLogin());
    // Held by reference, so the reads after each dialog see the value stored in the meantime.
    const Settings& settings = gui.app().core().settings();
    // The name before "::" is looked up among namespaces and types, so the local variable settings
    // does not hide the namespace. The first value must be 1, as the test goes from 1 to 0 and
    // back to 1.
    ASSERT_EQ(settings.get(settings::kSystemVerifyWrite), 1) << "on unless turned off";
    bool checkedAtFirst = false;
    // Runs while the dialog is open and leaves what it saw in checkedAtFirst, because the dialog
    // is closed when the checks are made.
    gui.dialogDrivers.push_back([&](QDialog& dialog) {
        QCheckBox* box = child<QCheckBox>(dialog, "verifyWriteCheck");
        EXPECT_EQ(box->text(), "Verify each write by reading the device back");
        checkedAtFirst = box->isChecked();
        box->click();
        return int(QDialog::Rejected);  // stored without OK
    });
    gui.window().toolButton(MainWindow::ProgramSettings)->click();
    EXPECT_TRUE(checkedAtFirst);
    // The driver ended the dialog with Rejected, yet the setting has changed: the box does not
    // wait for OK.
    EXPECT_EQ(settings.get(settings::kSystemVerifyWrite), 0);
    // The second visit must find the box unchecked, which shows that the dialog reads the stored
    // value and does not always start checked.
    gui.dialogDrivers.push_back([&](QDialog& dialog) {
        QCheckBox* box = child<QCheckBox>(dialog, "verifyWriteCheck");
        checkedAtFirst = box->isChecked();
        box->click();
        return int(QDialog::Rejected);
    });
    gui.window().toolButton(MainWindow::ProgramSettings)->click();
    EXPECT_FALSE(checkedAtFirst);
    EXPECT_EQ(settings.get(settings::kSystemVerifyWrite), 1);
}

// The window's Write against a device that keeps its old name: once the device is back and read,
// the dialog names that one parameter, and the bottom line says the write was not verified.
class WriteVerificationWindowTest : public ::testing::TestWithParam<int> {};

TEST_P(WriteVerificationWindowTest, TheWindowListsTheParameterTheDeviceDropped) {
    constexpr int kDeviceWaitMs = 30000;
    const int generation = GetParam();
    // The generations name the same parameter differently: [Ostrel] DevName in the first, [system]
    // name in the second.
    const std::string section = generation == 1 ? "Ostrel" : "system";
    const std::string parameter = generation == 1 ? "DevName" : "name";
    // For the second generation the argument becomes "drop-param:system/name": the device ignores
    // a new value for that one parameter and keeps its old name.
    DevSim sim(generation, {QStringLiteral("--fault"),
                            QString::fromStdString("drop-param:" + section + "/" + parameter)});
    ASSERT_TRUE(sim.portIsFree());
    GuiApp gui("[SYSTEM]\r\nToolVer=" + std::to_string(generation) + "\r\nAutoRead=0\r\n" +
               sim.initIni());
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    w.show();
    ASSERT_NO_FATAL_FAILURE(connectDevice(gui));
    // The read fills the program's table with the device's parameters; the lookup of the name's
    // row below depends on it.
    w.toolButton(MainWindow::Read)->click();
    ASSERT_TRUE(waitFor([&] { return w.bottomStatus()->text() == "Read device is successful"; },
                        kDeviceWaitMs));
    QTest::qWait(500);  // the device logs out

    ToolCore& core = gui.app().core();
    const std::string id =
        core.database().selectValue(std::string(core.store().currentTable()), "id",
                                    "section=?1 AND parameter=?2", {section, parameter});
    // An empty id means that no row was found, and std::stoll would throw on it.
    ASSERT_FALSE(id.empty());
    // Changes the value in the program's table only. The device still holds "OSTREL" until the
    // write, and after it as well.
    ASSERT_TRUE(core.store().setParameterValue(KeyColumn::Id, std::stoll(id), "Lab 7"));

    // The cells are copied out as text, since the dialog is closed by the time they are compared.
    std::vector<std::vector<QString>> rows;
    QString summary;
    bool shown = false;
    gui.dialogDrivers.push_back([&](QDialog& dialog) {
        auto* verification = qobject_cast<WriteVerificationDialog*>(&dialog);
        // Any other dialog is turned down without setting shown, so the wait below runs out and
        // prints the bottom line.
        if (!verification) return int(QDialog::Rejected);
        shown = true;
        summary = verification->summary()->text();
        QTableWidget& table = *verification->table();
        for (int r = 0; r < table.rowCount(); ++r) {
            rows.push_back({});
            for (int c = 0; c < Column::ColumnCount; ++c) rows.back().push_back(cell(table, r, c));
        }
        // Gives the dialog time to be painted before its picture is taken.
        QTest::qWait(50);
        saveScreenshot(dialog, QStringLiteral("dialog-write-verification-gen%1").arg(generation));
        child<QPushButton>(dialog, "okButton")->click();
        // The click has already closed the dialog, so its own result is passed on.
        return dialog.result();
    });
    w.toolButton(MainWindow::Write)->click();
    // The dialog does not come with the click: the device has to take the write, come back and be
    // read first.
    ASSERT_TRUE(waitFor([&] { return shown; }, kDeviceWaitMs))
        << w.bottomStatus()->text().toStdString();
    // The total is left open, because the number of parameters written is not what this test is
    // about.
    EXPECT_TRUE(summary.startsWith("Write not verified: 1 of ")) << summary.toStdString();
    // Exactly one row: a second would mean that a parameter the device did accept is reported too.
    // It also guards the access to rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][Column::ParameterColumn],
              QString::fromStdString("[" + section + "] " + parameter));
    EXPECT_EQ(rows[0][Column::NameColumn], "Device name");
    EXPECT_EQ(rows[0][Column::SentColumn], "Lab 7");
    EXPECT_EQ(rows[0][Column::FoundColumn], "OSTREL");
    // The window repeats the dialog's summary word for word, so the result stays readable after
    // the dialog is closed.
    EXPECT_EQ(w.bottomStatus()->text(), summary);
}

INSTANTIATE_TEST_SUITE_P(Generations, WriteVerificationWindowTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Gen" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace ostrel::ui::test
