// The configuration transfer end to end: the real relay link, cloud session and transfer, on
// a copy of the shipped catalogue, against the simulated relay program on loopback, for both
// read forms and both generations.
#include "cloud/Keys.h"
#include "cloud/relay/RelayLink.h"
#include "cloud/session/CloudJobs.h"
#include "cloud/session/CloudSession.h"
#include "cloud/session/CloudTransfer.h"
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/HexText.h"
#include "core/Settings.h"
#include "device/link/Features.h"
#include "device/link/LinkState.h"
#include "platform/LoopScheduler.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"
#include "support/RecordingShell.h"
#include "support/RelaySimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

constexpr const char* kCode = "5A0E93EC";
// The simulated relay and the session are both given this text. If they differed, neither could
// read the other's frames.
constexpr const char* kKeyHex = "000102030405060708090A0B0C0D0E0F";
constexpr int kWaitMs = 30000;  // only a guard: every wait ends on a condition

// These tests judge by the store, the reports and the job results, so what the view is told is
// ignored.
struct NullView final : CloudSessionView {
    void showCloudConnected(bool) override {}
    void enableReadWriteReset(bool) override {}
    void enableUpgrade(bool) override {}
    void showDiscoveryLink(bool) override {}
    void identityChanged() override {}
    void generationChanged(int) override {}
    void lastFirmwareKnown(const std::string&, const std::string&, const std::string&) override {}
    void openFirmwareProgress() override {}
    void setFirmwareProgress(int) override {}
    void closeFirmwareProgress() override {}
};

struct Results final : JobResultSink {
    std::vector<JobResult> all;
    void jobFinished(const JobResult& r) override { all.push_back(r); }
    // Returns copies, so the caller's list stays as it was when further results arrive.
    std::vector<JobResult> of(int job) const {
        std::vector<JobResult> found;
        for (const JobResult& r : all)
            if (r.job == job) found.push_back(r);
        return found;
    }
};

// The tool's side: settings with the shipped file of the build (its vendor prefix and default
// password are the relay's too), the relay link in real time, the session, the catalogue and
// the transfer.
struct ToolSide {
    ToolSide(int prgParam, int generation)
        : settings(SettingsFiles{
              dir.file("prog-init.ini"),
              dir.write("init.ini", "[CLOUD]\r\nPrgParam=" + std::to_string(prgParam) + "\r\n"),
              dir.file("gui.ini"), std::string(OSTREL_PROGRAM_DIR) + "/defaults.ini"}),
          log(settings, dir.str(), shell, loop.clock()),
          link(loop, nullptr),
          db(shell, log) {
        log.setUp();
        const std::string path = dir.file("data.db");
        // The tests change rows, so they work on a copy in the temporary folder and leave the
        // shipped catalogue as it is.
        std::filesystem::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/data.db", path);
        // Thrown because a constructor cannot use the ASSERT macros; GoogleTest reports the
        // exception as a failure of the test.
        if (!db.open(path, {})) throw std::runtime_error("the catalogue does not open");
        store = std::make_unique<ParameterStore>(db, shell, codePage, generation);
        store->resetAtStartUp();
        // The default host lies in the reserved "invalid" domain, which does not resolve.
        // connect() below replaces it with the simulator's address, so a test that skipped that
        // step would fail rather than reach a real relay.
        session = std::make_unique<CloudSession>(
            CloudSessionParts{loop, shell, settings, nullptr, loop.clock(), codePage, link,
                              features, nullptr, results, view},
            RelayChoice("relay.invalid", DefaultRelayKeys{}));
        // Built last, as it is handed the store and the session, which must both exist by now.
        transfer = std::make_unique<CloudTransfer>(CloudTransferParts{
            loop, shell, settings, codePage, *store, *session, features, results});
        transfer->setAutosave([this] { ++autosaves; });
    }
    // Takes things down in the reverse order of their creation: the transfer uses the session and
    // the store, and the store uses the database, which can be closed only when nothing needs it
    // any more.
    ~ToolSide() {
        transfer.reset();
        session.reset();
        store.reset();
        db.close();
    }

    bool connect(int port) {
        // Relay, code and password all have to be set before session->connect(), which starts the
        // opening.
        session->useCustomRelay("127.0.0.1", std::to_string(port), keyFromHexText(kKeyHex));
        session->setDeviceCode(kCode);
        session->setDevicePassword("1234");
        if (!session->connect()) return false;
        // connect() returns long before the login is through, so the loop runs until the device is
        // connected. If the guard time passes first, the condition is still false and the caller's
        // assertion fails.
        return loop.runUntil([this] { return session->deviceConnected(); }, kWaitMs);
    }
    // Runs a read or a write to its one result.
    JobResult run(bool write) {
        const int job = write ? job::kWrite : job::kRead;
        // Results of earlier runs stay in the list. For a second read this is 1, and the wait
        // below ends when there are 2.
        const std::size_t before = results.of(job).size();
        // A write asks for confirmation. The answer is queued beforehand, because nobody is there
        // to give it while the loop runs.
        if (write) shell.answers.push_back(Answer::Yes);
        const bool started = write ? transfer->startWrite() : transfer->startRead();
        // An EXPECT, since the ASSERT macros return without a value and this method has to return
        // a result.
        EXPECT_TRUE(started);
        loop.runUntil([&] { return results.of(job).size() > before; }, kWaitMs);
        const std::vector<JobResult> found = results.of(job);
        // When no result came in time, a made-up Failed one is returned, so the caller's check
        // fails with the text "none" instead of reading an earlier result.
        return found.size() > before ? found.back()
                                     : JobResult{job, JobOutcome::Failed, "none", {}};
    }
    // The column name is put into the statement itself because SQL cannot bind names; section and
    // parameter are bound. NULL comes back as "<NULL>", which keeps it apart from an empty value.
    std::string column(const std::string& name, const std::string& section,
                       const std::string& parameter) {
        return db.selectValue(store->currentTable(), "IFNULL(" + name + ",'<NULL>')",
                              "section=?1 AND parameter=?2", {section, parameter});
    }
    // Every row's device value, in rowid order.
    std::string deviceValues() {
        ResultSet rows;
        StatementPieces q;
        q.id = sql_stmt::kSelectWhere;
        const std::string table(store->currentTable());
        q.a = "IFNULL(device_value,'<NULL>')";
        q.b = table;
        // The fixed order makes two of these strings comparable row by row, between two moments or
        // between two databases of the same generation.
        q.c = "section IS NOT NULL AND parameter IS NOT NULL ORDER BY rowid";
        db.selectRows(rows, q);
        std::string all;
        // Rows and columns are counted from 1 here.
        for (int r = 1; r <= rows.rowCount(); ++r) all += rows.cellText(r, 1) + "\n";
        return all;
    }
    int reports(StatusEvent event) const {
        int n = 0;
        for (const StatusReport& r : shell.reports) n += r.event == event ? 1 : 0;
        return n;
    }
    // Changes the value column only, as a user's edit would. device_value stays the same until a
    // read or a write updates it.
    bool setValue(const std::string& section, const std::string& parameter,
                  const std::string& value) {
        return db.updateRows(store->currentTable(), "value=?1", "section=?2 AND parameter=?3",
                             {value, section, parameter});
    }

    // The order of these members matters, as C++ constructs them in the order of declaration: the
    // settings need the folder, the log needs the settings, the shell and the clock, and the
    // database needs the log.
    TempDir dir;
    // Real time, because the relay is a separate process whose answers do not follow a virtual
    // clock.
    LoopScheduler loop{LoopScheduler::Time::Real};
    RecordingShell shell;
    Settings settings;
    DebugLog log;
    FeatureSet features;
    CodePage codePage;
    RelayLink link;
    SqlDatabase db;
    NullView view;
    Results results;
    std::unique_ptr<ParameterStore> store;
    std::unique_ptr<CloudSession> session;
    std::unique_ptr<CloudTransfer> transfer;
    int autosaves = 0;
};

std::vector<std::string> relayArgs(int generation, std::vector<std::string> more = {}) {
    // Port 0 lets the system pick a free one, which the tests then read from relay.port(). Runs
    // side by side therefore do not collide.
    std::vector<std::string> args = {
        "--port",        "0",
        "--key",         kKeyHex,
        "--device",      std::string(kCode) + ",password=1234,gen=" + std::to_string(generation),
        "--reset-delay", "100"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

struct Form {
    int prgParam;
    int generation;
    // Both generations hold the same device name under different keys: system/name in generation
    // 2, Ostrel/DevName in generation 1.
    const char* section;
    const char* parameter;
    const char* shipped;  // the value of the generation's default configuration
};

class CloudTransferDialogue : public ::testing::TestWithParam<Form> {};

TEST_P(CloudTransferDialogue, ReadChangeWriteAndReadAgain) {
    const Form& f = GetParam();
    // Declared before the tool, so it is destroyed after it and the session can close while the
    // relay is still running.
    RelaySimProcess relay(relayArgs(f.generation));
    ASSERT_GT(relay.port(), 0) << relay.firstLine();
    ToolSide tool(f.prgParam, f.generation);
    ASSERT_TRUE(tool.connect(relay.port()));

    const JobResult read = tool.run(false);
    ASSERT_EQ(read.outcome, JobOutcome::Succeeded) << read.text << " " << read.detail;
    EXPECT_EQ(tool.column("device_value", f.section, f.parameter), f.shipped);
    EXPECT_EQ(tool.autosaves, 1);

    // The apostrophe would end a quoted SQL text, and the accented letter lies outside ASCII, so
    // the value tests both the statements and the text conversion on the way out and back.
    const std::string changed = "Bob's \u00e1 box";
    ASSERT_TRUE(tool.setValue(f.section, f.parameter, changed));
    const JobResult write = tool.run(true);
    ASSERT_EQ(write.outcome, JobOutcome::Succeeded) << write.text << " " << write.detail;
    // The write itself records what the device accepted; no read has taken place since the change.
    EXPECT_EQ(tool.column("device_value", f.section, f.parameter), changed);

    // The device restarts through the relay; once it is back, a fresh store reads what the
    // relay kept.
    ASSERT_TRUE(tool.loop.runUntil(
        [&] { return tool.reports(StatusEvent::CloudDeviceReconnected) > 0; }, kWaitMs));
    tool.store->resetAtStartUp();
    const JobResult again = tool.run(false);
    ASSERT_EQ(again.outcome, JobOutcome::Succeeded) << again.text << " " << again.detail;
    EXPECT_EQ(tool.column("device_value", f.section, f.parameter), changed);
    // A read fills the value to edit as well as the device's value, so after it the two agree.
    EXPECT_EQ(tool.column("value", f.section, f.parameter), changed);
}

INSTANTIATE_TEST_SUITE_P(FormsAndGenerations, CloudTransferDialogue,
                         ::testing::Values(Form{0, 2, "system", "name", "OSTREL"},
                                           Form{1, 2, "system", "name", "OSTREL"},
                                           Form{0, 1, "Ostrel", "DevName", "OSTREL"},
                                           Form{1, 1, "Ostrel", "DevName", "OSTREL"}),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             // Gives names such as "UploadGen2" and "PerParameterGen1". GoogleTest
                             // wants them unique and made of letters and digits.
                             return std::string(info.param.prgParam == 0 ? "Upload"
                                                                         : "PerParameter") +
                                    "Gen" + std::to_string(info.param.generation);
                         });

TEST(CloudTransferDialogueFaults, BadUploadChecksumStoresNothing) {
    RelaySimProcess relay(relayArgs(2, {"--fault", "upload-crc"}));
    ToolSide tool(0, 2);
    ASSERT_TRUE(tool.connect(relay.port()));
    // All rows are kept for comparison, so a read that stored a part before the checksum failed
    // would be noticed.
    const std::string before = tool.deviceValues();
    const JobResult read = tool.run(false);
    EXPECT_EQ(read.outcome, JobOutcome::Failed);
    EXPECT_EQ(read.text, CloudTransfer::kReadFailedText);
    EXPECT_EQ(tool.deviceValues(), before);
}

TEST(CloudTransferDialogueFaults, RefusedEveryFewRequestsTheReadStillCompletes) {
    RelaySimProcess relay(relayArgs(2, {"--fault", "fail-every:7"}));
    // The form with a request per parameter is used, so that the refusals hit many separate
    // requests. The read has to get past them and still end as Succeeded.
    ToolSide tool(1, 2);
    ASSERT_TRUE(tool.connect(relay.port()));
    const JobResult read = tool.run(false);
    ASSERT_EQ(read.outcome, JobOutcome::Succeeded) << read.detail;
    EXPECT_EQ(tool.column("device_value", "system", "name"), "OSTREL");
}

// The answer to the third request is held back; the tool asks again after 3 s, the retry's
// answer comes, then the late one while the fourth row is asked for: it lands in no row.
TEST(CloudTransferDialogueFaults, LateAnswerLandsInNoRow) {
    // An undisturbed upload from a second relay with the same defaults gives the values to expect.
    RelaySimProcess plain(relayArgs(2));
    ToolSide reference(0, 2);
    ASSERT_TRUE(reference.connect(plain.port()));
    ASSERT_EQ(reference.run(false).outcome, JobOutcome::Succeeded);

    RelaySimProcess relay(relayArgs(2, {"--fault", "late:3"}));
    ToolSide tool(1, 2);
    ASSERT_TRUE(tool.connect(relay.port()));
    const JobResult read = tool.run(false);
    ASSERT_EQ(read.outcome, JobOutcome::Succeeded) << read.detail;
    // Comparing every row shows an answer that slipped into a neighbour, which a check of one
    // parameter could miss.
    EXPECT_EQ(tool.deviceValues(), reference.deviceValues());
}

TEST(CloudTransferDialogueFaults, RefusedWriteInTheMiddleLeavesTheStoreHonest) {
    RelaySimProcess relay(relayArgs(2, {"--fault", "fail-param:eth:mtu"}));
    ToolSide tool(0, 2);
    ASSERT_TRUE(tool.connect(relay.port()));
    ASSERT_EQ(tool.run(false).outcome, JobOutcome::Succeeded);
    ASSERT_TRUE(tool.setValue("system", "test_code", "1999"));  // a row before the refused one
    ASSERT_TRUE(tool.setValue("eth", "mtu", "1400"));
    ASSERT_TRUE(tool.setValue("dns", "cache", "99"));  // after it: never sent
    // Counted before the write so that the check below concerns this write alone: one that stops
    // half-way must not restart the device.
    const int resetsBefore = tool.reports(StatusEvent::CloudResetSent);
    const JobResult write = tool.run(true);
    EXPECT_EQ(write.outcome, JobOutcome::Failed);
    EXPECT_NE(write.text.find("[eth] mtu"), std::string::npos) << write.text;
    EXPECT_EQ(tool.reports(StatusEvent::CloudResetSent), resetsBefore);
    // The three rows show where the write stopped. The one before the refusal holds the new 1999,
    // the refused one keeps 1500, and the one never sent keeps 60, although all three had been
    // edited.
    EXPECT_EQ(tool.column("device_value", "system", "test_code"), "1999");
    EXPECT_EQ(tool.column("device_value", "eth", "mtu"), "1500");
    EXPECT_EQ(tool.column("device_value", "dns", "cache"), "60");

    // Reads everything again from the relay. Equal values show that the store had recorded what
    // the device really holds after the broken write.
    tool.store->resetAtStartUp();
    ASSERT_EQ(tool.run(false).outcome, JobOutcome::Succeeded);
    EXPECT_EQ(tool.column("device_value", "system", "test_code"), "1999");
    EXPECT_EQ(tool.column("device_value", "eth", "mtu"), "1500");
    EXPECT_EQ(tool.column("device_value", "dns", "cache"), "60");
}

}  // namespace
}  // namespace ostrel::test
