// The window's Read and Write through ostrel-relaysim on loopback, in both read forms ([CLOUD]
// PrgParam 0: the upload, non-zero: parameter by parameter): the progress window, the pages
// filled from the store, the autosave, the write of only what changed with its reset, one
// result each, and the progress window's Cancel during a read and during a write.
#include "CloudWindow.h"
#include "device/link/LinkState.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/SettingsPage.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace ostrel::ui::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTransferWaitMs = 60000;  // only a guard: a parameter read asks for every row

struct Form {
    const char* name;
    int prgParam;
};

std::string initIniFor(const Form& f) {
    return "[CLOUD]\r\nPrgParam=" + std::to_string(f.prgParam) + "\r\n";
}

// The relay's device, slowed down: every frame leaves in two parts 50 ms apart, so that a
// transfer runs long enough for its progress and its Cancel to be seen.
std::vector<std::string> relayArgs(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--device",   kCloudCode, "--reset-delay", "100",
                                     "--split-at", "2",        "--split-pause", "50"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

struct TransferWindow : CloudWindow {
    TransferWindow(const Form& f, std::vector<std::string> more = {})
        : CloudWindow(relayArgs(std::move(more)), initIniFor(f)) {}

    bool startConnected() {
        if (!start()) return false;
        const JobResult* connected = connect();
        return connected && connected->outcome == JobOutcome::Succeeded &&
               waitFor([this] { return session().cloudIdentified(); }, kRelayWaitMs);
    }
    ProgressDialog* progress() { return gui.window().findChild<ProgressDialog*>(); }
    std::string table() { return std::string(core().store().currentTable()); }
    std::string column(const char* name, const char* section, const char* parameter) {
        return core().database().selectValue(table(), std::string("IFNULL(") + name + ",'<NULL>')",
                                             "section=?1 AND parameter=?2", {section, parameter});
    }
    bool setValue(const char* section, const char* parameter, const std::string& value) {
        return core().database().updateRows(table(), "value=?1", "section=?2 AND parameter=?3",
                                            {value, section, parameter});
    }
    int autosaves() const {
        const fs::path folder = gui.workDir() + "/QXF/AutoSave";
        if (!fs::exists(folder)) return 0;
        return static_cast<int>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    int resultsOf(int job) {
        const std::vector<JobResult>& all = session().results();
        return static_cast<int>(std::count_if(all.begin(), all.end(),
                                              [job](const JobResult& r) { return r.job == job; }));
    }

    // Presses Read or Write on the toolbar and waits for the job's one result; the percentages
    // the progress window showed while it was open are kept.
    const JobResult* run(MainWindow::Tool tool, int job) {
        session().clearResults();
        percents.clear();
        backAfterReset = false;
        gui.window().toolButton(tool)->click();
        waitFor(
            [&] {
                if (progress()->isVisible()) percents.insert(progress()->percent());
                backAfterReset = backAfterReset ||
                                 gui.window().bottomEvent() == StatusEvent::CloudDeviceReconnected;
                return session().resultOf({job}) != nullptr;
            },
            kTransferWaitMs);
        return session().resultOf({job});
    }
    bool movedBetweenEnds() const {
        return std::any_of(percents.begin(), percents.end(),
                           [](int p) { return p > 0 && p < 100; });
    }

    std::set<int> percents;
    bool backAfterReset = false;  // the device came back from a reset during the last run
};

class CloudTransferWindow : public ::testing::TestWithParam<Form> {};

TEST_P(CloudTransferWindow, ReadFillsThePagesThenWriteSendsOnlyTheChange) {
    // A refused parameter the write must not touch: it is not changed, so it is not sent. A
    // parameter read would ask for it too, so only the upload form can carry the refusal.
    const bool upload = GetParam().prgParam == 0;
    TransferWindow w(GetParam(), upload
                                     ? std::vector<std::string>{"--fault", "fail-param:dns:cache"}
                                     : std::vector<std::string>{});
    ASSERT_TRUE(w.startConnected()) << w.relay.firstLine();
    MainWindow& window = w.gui.window();
    window.selectPage(page::kSettings);
    auto* staticIp = child<QLineEdit>(*window.pageWindow(page::kSettings), "staticIpEdit");
    ASSERT_EQ(w.column("device_value", "eth", "ip"), "<NULL>");
    ASSERT_EQ(w.autosaves(), 0);

    const JobResult* read = w.run(MainWindow::Read, job::kRead);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->outcome, JobOutcome::Succeeded) << read->text << " " << read->detail;
    EXPECT_EQ(read->text, status_text::kReadSucceeded);
    EXPECT_EQ(w.resultsOf(job::kRead), 1);
    EXPECT_TRUE(w.movedBetweenEnds()) << "the progress window stood still";
    EXPECT_FALSE(w.progress()->isVisible());
    EXPECT_EQ(window.bottomEvent(), StatusEvent::ReadSucceeded);
    EXPECT_EQ(w.column("device_value", "eth", "ip"), "192.168.1.100");
    EXPECT_EQ(w.column("value", "eth", "ip"), "192.168.1.100");
    EXPECT_EQ(staticIp->text(), "192.168.1.100") << "the Settings page shows the read";
    EXPECT_EQ(w.autosaves(), 1);
    if (upload) saveScreenshot(window, "page-1-settings-after-cloud-read");

    ASSERT_NE(w.column("write_default", "dns", "cache"), "1") << "a row every write sends";
    const std::string name = "Bob's box";
    ASSERT_TRUE(w.setValue("system", "name", name));
    ASSERT_TRUE(w.setValue("eth", "ip", "10.0.0.7"));
    window.selectPage(page::kConnection);
    window.selectPage(page::kSettings);
    ASSERT_EQ(staticIp->text(), "10.0.0.7");

    w.gui.messages.clear();
    const JobResult* write = w.run(MainWindow::Write, job::kWrite);
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->outcome, JobOutcome::Succeeded) << write->text << " " << write->detail;
    EXPECT_EQ(write->text, status_text::kWriteSucceeded);
    EXPECT_EQ(w.resultsOf(job::kWrite), 1);
    EXPECT_FALSE(w.progress()->isVisible());
    ASSERT_FALSE(w.gui.messages.empty());
    EXPECT_EQ(w.gui.messages[0], "[Write device] Are you sure you are modifying the device?");
    EXPECT_EQ(w.column("device_value", "system", "name"), name);
    EXPECT_EQ(w.column("device_value", "eth", "ip"), "10.0.0.7");

    // The write resets the device through the relay; once it is back, a fresh store reads what
    // the relay kept.
    ASSERT_TRUE(waitFor(
        [&] {
            return w.backAfterReset = w.backAfterReset ||
                                      window.bottomEvent() == StatusEvent::CloudDeviceReconnected;
        },
        kRelayWaitMs));
    ASSERT_TRUE(waitFor([&] { return w.session().cloudIdentified(); }, kRelayWaitMs));
    w.core().store().resetAtStartUp();
    const JobResult* again = w.run(MainWindow::Read, job::kRead);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->outcome, JobOutcome::Succeeded) << again->text << " " << again->detail;
    EXPECT_EQ(w.column("device_value", "system", "name"), name);
    EXPECT_EQ(w.column("device_value", "eth", "ip"), "10.0.0.7");
    EXPECT_EQ(staticIp->text(), "10.0.0.7");
}

TEST_P(CloudTransferWindow, CancelStopsAReadCleanly) {
    TransferWindow w(GetParam());
    ASSERT_TRUE(w.startConnected()) << w.relay.firstLine();
    MainWindow& window = w.gui.window();
    w.session().clearResults();
    window.toolButton(MainWindow::Read)->click();
    ASSERT_TRUE(waitFor([&] { return w.progress()->isVisible() && w.progress()->percent() > 0; },
                        kRelayWaitMs));
    ASSERT_EQ(w.session().resultOf({job::kRead}), nullptr);
    if (GetParam().prgParam == 0) saveScreenshot(*w.progress(), "cloud-read-progress");
    child<QPushButton>(*w.progress(), "cancelButton")->click();

    const JobResult* cancelled = nullptr;
    ASSERT_TRUE(waitFor([&] { return (cancelled = w.session().resultOf({job::kRead})); }));
    EXPECT_EQ(cancelled->outcome, JobOutcome::Cancelled) << cancelled->text;
    EXPECT_EQ(cancelled->text, status_text::kReadCanceled);
    EXPECT_FALSE(w.progress()->isVisible());
    EXPECT_EQ(w.autosaves(), 0);
    if (GetParam().prgParam == 0) {
        EXPECT_EQ(w.column("device_value", "eth", "ip"), "<NULL>") << "an upload stores at its end";
    }
    EXPECT_TRUE(w.session().cloudDeviceConnected());

    // Nothing of the stopped read is left behind: the next one runs to its end.
    const JobResult* read = w.run(MainWindow::Read, job::kRead);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->outcome, JobOutcome::Succeeded) << read->text << " " << read->detail;
    EXPECT_EQ(w.resultsOf(job::kRead), 1);
    EXPECT_EQ(w.column("device_value", "eth", "ip"), "192.168.1.100");
}

TEST_P(CloudTransferWindow, CancelDuringTheWritePhaseConfirmsNothingAndDoesNotReset) {
    TransferWindow w(GetParam());
    ASSERT_TRUE(w.startConnected()) << w.relay.firstLine();
    const JobResult* read = w.run(MainWindow::Read, job::kRead);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->outcome, JobOutcome::Succeeded) << read->text << " " << read->detail;
    ASSERT_TRUE(w.setValue("system", "name", "Changed"));

    w.session().clearResults();
    w.gui.window().toolButton(MainWindow::Write)->click();  // Yes to the question
    // The write phase follows the read of the write; its answers take 50 ms each at least.
    ASSERT_TRUE(waitFor(
        [&] { return w.progress()->isVisible() && w.progress()->kind() == ProgressKind::Write; },
        kTransferWaitMs));
    ASSERT_EQ(w.session().resultOf({job::kWrite}), nullptr);
    child<QPushButton>(*w.progress(), "cancelButton")->click();

    const JobResult* cancelled = nullptr;
    ASSERT_TRUE(waitFor([&] { return (cancelled = w.session().resultOf({job::kWrite})); }));
    EXPECT_EQ(cancelled->outcome, JobOutcome::Cancelled) << cancelled->text;
    EXPECT_EQ(cancelled->text, status_text::kWriteCanceled);
    EXPECT_EQ(w.resultsOf(job::kWrite), 1);
    EXPECT_FALSE(w.progress()->isVisible());
    EXPECT_EQ(w.column("device_value", "system", "name"), "OSTREL") << "nothing was confirmed";
    EXPECT_EQ(w.column("value", "system", "name"), "Changed") << "the edit is kept";
    EXPECT_TRUE(w.session().cloudDeviceConnected()) << "no reset after a cancelled write";
}

INSTANTIATE_TEST_SUITE_P(ReadForms, CloudTransferWindow,
                         ::testing::Values(Form{"Upload", 0}, Form{"PerParameter", 1}),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ostrel::ui::test
