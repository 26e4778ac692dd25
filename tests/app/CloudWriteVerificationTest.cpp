// The verified write through the cloud relay: the real tool core against ostrel-relaysim on
// loopback. After the cloud write and the device's reset, the device comes back to the relay,
// is read back through it once, and every written parameter is found as sent.
#include "CloudRig.h"

#include "files/ConfigFile.h"
#include "files/history/ConfigHistory.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ostrel::test {
namespace {

constexpr int kVerifyGuardMs = 60000;  // only a guard against a hang

class CloudWriteVerificationTest : public ::testing::TestWithParam<int> {};

TEST_P(CloudWriteVerificationTest, TheCloudWriteIsReadBackThroughTheRelayAndVerified) {
    const int generation = GetParam();
    CloudRig rig({{"--device", std::string(CloudRig::kCode) + ",gen=" + std::to_string(generation),
                   "--reset-delay", "100"}});
    const JobResult* connected = rig.connect();
    ASSERT_NE(connected, nullptr);
    ASSERT_EQ(connected->outcome, JobOutcome::Succeeded) << connected->text;
    Session& session = rig.core->session();
    ASSERT_TRUE(rig.pump([&] { return session.cloudIdentified(); }));
    // The edited values start as the device's, as after the window's Read.
    session.startRead();
    ASSERT_TRUE(rig.pump([&] { return session.resultOf({job::kRead}) != nullptr; }));
    ASSERT_TRUE(session.resultOf({job::kRead})->succeeded());

    const std::string table(rig.core->store().currentTable());
    const char* section = generation == 1 ? "Ostrel" : "system";
    const char* parameter = generation == 1 ? "DevName" : "name";
    ASSERT_TRUE(rig.core->database().updateRows(table, "value=?1", "section=?2 AND parameter=?3",
                                                {std::string("Lab 7"), section, parameter}));
    session.clearResults();
    rig.shell.answers.push_back(Answer::Yes);  // "Are you sure you are modifying the device?"
    ASSERT_TRUE(session.startWrite());
    ASSERT_TRUE(
        rig.pump([&] { return session.resultOf({session_job::kWriteVerification}) != nullptr; },
                 kVerifyGuardMs));

    const JobResult* write = session.resultOf({job::kWrite});
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->outcome, JobOutcome::Succeeded) << write->text << " " << write->detail;
    const JobResult* check = session.resultOf({session_job::kWriteVerification});
    EXPECT_EQ(check->outcome, JobOutcome::Succeeded) << check->text << " " << check->detail;
    ASSERT_TRUE(session.lastWriteCheck());
    const int checked = session.lastWriteCheck()->checked;
    EXPECT_GE(checked, 1);
    EXPECT_EQ(check->text, "Write verified: " + std::to_string(checked) + " parameters");
    // One read through the relay after the write: the read-back (the write's own read has no
    // result of its own), and it came after the device was back.
    const std::vector<JobResult>& results = session.results();
    EXPECT_EQ(std::count_if(results.begin(), results.end(),
                            [](const JobResult& r) { return r.job == job::kRead; }),
              1);
    EXPECT_TRUE(rig.sawEvent(StatusEvent::CloudDeviceReconnected));
    EXPECT_FALSE(session.writeVerificationPending());

    // The history: the first read, then the verified write as a write version that holds what
    // the read-back found. The cloud write itself made no autosave.
    ConfigFiles& files = rig.core->configFiles();
    const HistoryListing listing = files.history().list(session.identity().deviceId);
    ASSERT_EQ(listing.versions.size(), 2U);
    EXPECT_EQ(listing.versions[0].entry.kind, VersionKind::Read);
    EXPECT_EQ(listing.versions[1].entry.kind, VersionKind::Write);
    EXPECT_EQ(listing.versions[1].entry.changed, 1);
    const ParameterFile written = files.history().read(listing.versions[1].path);
    ASSERT_TRUE(written.ok()) << written.problem;
    const std::string* name = written.set.find(section, parameter);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, "Lab 7");
}

TEST(CloudReadHistoryTest, AReadThroughTheRelayWithoutAWriteIsAReadVersion) {
    CloudRig rig({{"--device", std::string(CloudRig::kCode) + ",gen=2"}});
    const JobResult* connected = rig.connect();
    ASSERT_NE(connected, nullptr);
    ASSERT_EQ(connected->outcome, JobOutcome::Succeeded) << connected->text;
    Session& session = rig.core->session();
    ASSERT_TRUE(rig.pump([&] { return session.cloudIdentified(); }));
    for (int read = 1; read <= 2; ++read) {
        const std::size_t before = rig.count(job::kRead);
        session.startRead();
        const JobResult* result = rig.waitForResult(job::kRead, before);
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(result->succeeded()) << result->text;
    }
    const HistoryListing listing =
        rig.core->configFiles().history().list(session.identity().deviceId);
    ASSERT_EQ(listing.versions.size(), 2U);
    for (const HistoryVersion& version : listing.versions)
        EXPECT_EQ(version.entry.kind, VersionKind::Read) << version.entry.fileName;
}

INSTANTIATE_TEST_SUITE_P(Generations, CloudWriteVerificationTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Gen" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace ostrel::test
