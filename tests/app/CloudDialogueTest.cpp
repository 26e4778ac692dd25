// The tool's cloud session end to end against the simulated relay program on loopback, for
// each device generation: connect and login (with and without the admin user's permission,
// with a wrong password), status, events, SIM switch, reset, the firmware offer and a relay
// upgrade with its progress; then every relay fault switch, each ending the session cleanly
// with its message, and a connect after it that works. Real time on loopback; the guard times
// only keep a hang from lasting.
#include "CloudRig.h"

#include "cloud/session/CloudJobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace ostrel::test {
namespace {

constexpr const char* kFirmwareOffer = "PB10;ostrel-2.10.xtf";

std::string deviceSpec(int generation, const std::string& more = "") {
    return std::string(CloudRig::kCode) + ",gen=" + std::to_string(generation) + more;
}

class CloudDialogueTest : public ::testing::TestWithParam<int> {
protected:
    int generation() const { return GetParam(); }
    CloudRigOptions options(const std::string& more = "") const {
        return {{"--device", deviceSpec(generation(), more), "--firmware", kFirmwareOffer}};
    }
};

TEST_P(CloudDialogueTest, ConnectsLogsInAndFillsTheIdentity) {
    CloudRig rig(options());
    const JobResult* result = rig.connect();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->outcome, JobOutcome::Succeeded) << result->text;
    Session& session = rig.core->session();
    EXPECT_TRUE(session.cloudDeviceConnected());
    EXPECT_TRUE(session.isConnected());
    // The identity replies follow the login; the full identity follows the IMEI.
    ASSERT_TRUE(rig.pump([&] { return !session.identity().serialNumber.empty(); }));
    EXPECT_EQ(rig.core->cloud().generation(), generation());
    EXPECT_EQ(session.state().version(), generation()) << "the main version follows the device";
    EXPECT_EQ(session.identity().deviceId.rfind("QX", 0), 0u) << session.identity().deviceId;
    EXPECT_FALSE(session.identity().imei.empty());
    EXPECT_TRUE(rig.sawEvent(StatusEvent::CloudServerConnected));
    EXPECT_TRUE(rig.sawEvent(StatusEvent::CloudDeviceConnected));
    EXPECT_TRUE(rig.shell.hasCall("bottom 2 Connected to the device"));
    // The USB side stays as it was.
    EXPECT_FALSE(rig.core->link().isPortOpen());

    session.disconnectCloud();
    ASSERT_TRUE(rig.waitClosed());
    EXPECT_TRUE(rig.sawEvent(StatusEvent::CloudDisconnectedByUs));
    EXPECT_FALSE(session.isConnected());
}

TEST_P(CloudDialogueTest, TheUsbPortIsNotWatchedWhileTheRelayHoldsTheSession) {
    CloudRig rig(options());
    Session& session = rig.core->session();
    session.startPortWatch();
    ASSERT_TRUE(rig.core->connection().portWatchRunning());
    const JobResult* result = rig.connect();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->outcome, JobOutcome::Succeeded) << result->text;
    EXPECT_FALSE(rig.core->connection().portWatchRunning());
    EXPECT_FALSE(session.connect()) << "no USB connect while the relay holds the session";

    session.disconnectCloud();
    ASSERT_TRUE(rig.waitClosed());
    EXPECT_TRUE(rig.core->connection().portWatchRunning()) << "the watch comes back";
}

TEST_P(CloudDialogueTest, AdminPermissionAskedAndGrantedOrRefusedByTheUser) {
    CloudRig rig(options(",admin=needed"));
    rig.shell.answers.push_back(Answer::Ok);
    const JobResult* granted = rig.connect();
    ASSERT_NE(granted, nullptr);
    EXPECT_EQ(granted->outcome, JobOutcome::Succeeded) << granted->text;
    EXPECT_TRUE(rig.sawEvent(StatusEvent::CloudPermissionRequest));
    rig.core->session().disconnectCloud();
    ASSERT_TRUE(rig.waitClosed());

    rig.shell.answers.push_back(Answer::Cancel);
    const JobResult* refused = rig.connect();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->outcome, JobOutcome::Cancelled);
    EXPECT_TRUE(rig.waitClosed());
    EXPECT_FALSE(rig.core->session().cloudDeviceConnected());
}

TEST_P(CloudDialogueTest, WrongPasswordEndsTheSessionAndTheRightOneWorksAfter) {
    CloudRig rig(options(",password=1234"));
    const JobResult* wrong = rig.connect("6817");
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->outcome, JobOutcome::Failed);
    EXPECT_TRUE(rig.sawEvent(StatusEvent::WrongDevicePassword));
    EXPECT_TRUE(rig.waitClosed());

    const JobResult* right = rig.connect("1234");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->outcome, JobOutcome::Succeeded) << right->text;
}

TEST_P(CloudDialogueTest, StatusEventsAndSimSwitchFillThePages) {
    CloudRig rig(options());
    ASSERT_NE(rig.connect(), nullptr);
    Session& session = rig.core->session();
    const LiveStatusRecord& record = rig.core->live().record();
    // The status after the login fills the Status page's record.
    ASSERT_TRUE(rig.pump([&] { return !record.powerText.empty(); }));
    EXPECT_EQ(record.powerText, "12.1");

    const std::size_t statuses = rig.count(cloud_job::kStatus);
    ASSERT_TRUE(session.requestStatus());
    const JobResult* status = rig.waitForResult(cloud_job::kStatus, statuses);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->outcome, JobOutcome::Succeeded);
    EXPECT_NE(record.networkText.find("21670"), std::string::npos) << record.networkText;

    const std::size_t logs = rig.count(cloud_job::kEventLog);
    session.startEventLogRead();
    const JobResult* events = rig.waitForResult(cloud_job::kEventLog, logs);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->outcome, JobOutcome::Succeeded);
    EXPECT_EQ(rig.core->live().eventList().rows().size(), 5u);

    session.selectSim(2);
    const JobResult* sim = rig.resultOf(cloud_job::kSelectSim2);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->outcome, JobOutcome::Succeeded);
    // The next status shows the other SIM working.
    const std::size_t again = rig.count(cloud_job::kStatus);
    ASSERT_TRUE(session.requestStatus());
    ASSERT_NE(rig.waitForResult(cloud_job::kStatus, again), nullptr);
    EXPECT_NE(record.networkText.find("21630"), std::string::npos) << record.networkText;
}

TEST_P(CloudDialogueTest, ResetLeavesAndTheDeviceComesBackToTheSession) {
    CloudRig rig(options());
    ASSERT_NE(rig.connect(), nullptr);
    Session& session = rig.core->session();
    session.startReset();
    const JobResult* reset = rig.resultOf(cloud_job::kReset);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->outcome, JobOutcome::Succeeded);
    EXPECT_TRUE(rig.sawEvent(StatusEvent::CloudResetSent));
    // The device leaves the relay and comes back: the session goes on.
    ASSERT_TRUE(rig.pump([&] { return rig.sawEvent(StatusEvent::CloudDeviceReconnected); }));
    EXPECT_TRUE(session.cloudDeviceConnected());
}

TEST_P(CloudDialogueTest, FirmwareOfferAndRelayUpgradeWithProgress) {
    CloudRig rig(options());
    Session& session = rig.core->session();
    ASSERT_TRUE(session.queryLastFirmware());
    const JobResult* offer = rig.waitForResult(cloud_job::kFirmwareQuery, 0);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->outcome, JobOutcome::Succeeded) << offer->text;
    EXPECT_EQ(session.relayFirmware(), "PB10");
    EXPECT_EQ(rig.view.lastFirmwareText, "Last firmware: PB10");
    ASSERT_TRUE(rig.waitClosed()) << "the query closes its connection";

    ASSERT_NE(rig.connect(), nullptr);
    ASSERT_TRUE(rig.pump([&] { return rig.core->cloud().identity().build.size() == 4; }));
    // The offer is newer than the device's build: the Upgrade button is enabled.
    EXPECT_NE(std::find(rig.view.calls.begin(), rig.view.calls.end(), "upgrade 1"),
              rig.view.calls.end());
    ASSERT_TRUE(session.startRelayUpgrade());
    const JobResult* upgrade = rig.waitForResult(cloud_job::kFirmwareUpgrade, 0);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->outcome, JobOutcome::Succeeded) << upgrade->text;
    EXPECT_EQ(rig.view.percents, (std::vector<int>{0, 20, 40, 60, 80, 100}));
    EXPECT_FALSE(rig.view.progressOpen);
    EXPECT_TRUE(rig.sawEvent(StatusEvent::CloudFirmwareCopied));
}

INSTANTIATE_TEST_SUITE_P(Generations, CloudDialogueTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

// ---- The relay's faults ------------------------------------------------------------------

struct FaultCase {
    const char* name;
    const char* control;   // the control line that switches the fault on
    const char* device;    // more of the device's spec
    JobOutcome connected;  // the connect's outcome under the fault
    StatusEvent message;   // what the user is told
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

const FaultCase kFaults[] = {
    // Frames that arrive in pieces or together are put together: the session works.
    {"SplitAfter1", "split-at 1", "", JobOutcome::Succeeded, StatusEvent::CloudDeviceConnected},
    {"SplitAfter2", "split-at 2", "", JobOutcome::Succeeded, StatusEvent::CloudDeviceConnected},
    {"SplitAfter3", "split-at 3", "", JobOutcome::Succeeded, StatusEvent::CloudDeviceConnected},
    {"SplitInPayload", "split-at 9", "", JobOutcome::Succeeded, StatusEvent::CloudDeviceConnected},
    {"Coalesced", "coalesce on", "", JobOutcome::Succeeded, StatusEvent::CloudDeviceConnected},
    // The answer to the heartbeat never arrives whole: the answer time-out ends the session.
    {"Truncated", "fault truncate:1", "", JobOutcome::Failed, StatusEvent::CloudDisconnectedByUs},
    {"ZeroLength", "fault zero-length:1", "", JobOutcome::Failed,
     StatusEvent::CloudDisconnectedByUs},
    {"LongLength", "fault long-length:1", "", JobOutcome::Failed,
     StatusEvent::CloudDisconnectedByUs},
    {"ResetConnection", "fault reset:1", "", JobOutcome::Failed,
     StatusEvent::CloudDisconnectedByServer},
    {"Stalled", "fault stall", "", JobOutcome::Failed, StatusEvent::CloudDisconnectedByUs},
    // A truncated or lost answer later in the session: the device state never comes.
    {"TruncatedDeviceState", "fault truncate:2", "", JobOutcome::Failed,
     StatusEvent::CloudDisconnectedByUs},
    {"WrongEchoedId", "fault wrong-id", "", JobOutcome::Failed, StatusEvent::CloudMacAddressError},
    {"RefusedLogin", "fault refuse-login", "", JobOutcome::Failed,
     StatusEvent::WrongDevicePassword},
    {"RefusedPermission", "fault refuse-permission", ",admin=needed", JobOutcome::Failed,
     StatusEvent::CloudPermissionRefused},
};

class CloudFaultTest : public ::testing::TestWithParam<std::tuple<int, FaultCase>> {};

TEST_P(CloudFaultTest, EndsCleanlyWithItsMessageAndALaterConnectWorks) {
    const auto& [generation, fault] = GetParam();
    TempDir controlDir;
    const std::string control = controlDir.file("control");
    CloudRig rig({{"--device", deviceSpec(generation, fault.device), "--control", control}});
    const auto controlLine = [&](const std::string& line) {
        std::ofstream(control, std::ios::app) << line << "\n";
        // The relay reads its control file every 50 ms or so.
        rig.pump([] { return false; }, 300);
    };
    controlLine(fault.control);
    if (std::string(fault.device).find("admin=needed") != std::string::npos) {
        rig.shell.answers.push_back(Answer::Ok);
        rig.shell.answers.push_back(Answer::Ok);  // the connect after the fault asks too
    }

    Session& session = rig.core->session();
    const JobResult* first = rig.connect();
    ASSERT_NE(first, nullptr) << "the connect under the fault has no result";
    EXPECT_EQ(first->outcome, fault.connected) << first->text;
    EXPECT_TRUE(rig.sawEvent(fault.message));
    if (fault.connected == JobOutcome::Succeeded) {
        // The session works under the fault: a status and the event log come through whole.
        const std::size_t before = rig.count(cloud_job::kEventLog);
        session.startEventLogRead();
        const JobResult* events = rig.waitForResult(cloud_job::kEventLog, before);
        ASSERT_NE(events, nullptr);
        EXPECT_EQ(events->outcome, JobOutcome::Succeeded);
        EXPECT_EQ(rig.core->live().eventList().rows().size(), 5u);
    }
    // The user ends what is left of the session (a wrong echoed ID keeps it open).
    session.disconnectCloud();
    ASSERT_TRUE(rig.waitClosed());
    EXPECT_FALSE(session.cloudDeviceConnected());
    EXPECT_FALSE(rig.view.progressOpen);

    controlLine("clear");
    const JobResult* later = rig.connect();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->outcome, JobOutcome::Succeeded) << later->text;
    EXPECT_TRUE(session.cloudDeviceConnected());
}

INSTANTIATE_TEST_SUITE_P(Faults, CloudFaultTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "Gen" +
                                    std::to_string(std::get<0>(info.param));
                         });

// The relay stops the upgrade itself: the progress window closes with the stop's message.
TEST(CloudUpgradeFaultTest, RelayStopsTheUpgrade) {
    CloudRig rig(
        {{"--device", deviceSpec(2), "--firmware", kFirmwareOffer, "--fault", "firmware-stop"}});
    ASSERT_NE(rig.connect(), nullptr);
    ASSERT_TRUE(rig.core->session().startRelayUpgrade());
    const JobResult* upgrade = rig.waitForResult(cloud_job::kFirmwareUpgrade, 0);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->outcome, JobOutcome::Failed);
    EXPECT_TRUE(rig.sawEvent(StatusEvent::CloudFirmwareStopped));
    EXPECT_FALSE(rig.view.progressOpen);
    EXPECT_TRUE(rig.core->session().cloudDeviceConnected()) << "the session goes on";
}

}  // namespace
}  // namespace ostrel::test
