// The device session against the simulated device: who connects a device again after its reset
// (the window's rule, the command line's), and the wait for a device that restarts to install
// its firmware and never comes back.
#include "ToolRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::test {
namespace {

ReconnectPolicy commandLinePolicy() {
    ReconnectPolicy policy;
    policy.afterReset = false;
    policy.afterFirmwareEveryGeneration = true;
    return policy;
}

int identificationsSince(const RecordingShell& shell, std::size_t before) {
    return static_cast<int>(
        std::count_if(shell.results.begin() + static_cast<std::ptrdiff_t>(before),
                      shell.results.end(), [](const JobResult& r) {
                          return r.job == job::kIdentify && r.outcome == JobOutcome::Succeeded;
                      }));
}

struct ResetCase {
    const char* name;
    int generation;
    bool windowPolicy;
    bool reconnects;
};

const ResetCase kResetCases[] = {
    {"Gen2InTheWindow", 2, true, true},
    {"Gen1InTheWindow", 1, true, false},
    {"Gen2OnTheCommandLine", 2, false, false},
    {"Gen1OnTheCommandLine", 1, false, false},
};

void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(SessionReset, ReconnectsByTheRule) {
    const ResetCase& c = GetParam();
    ToolRigOptions options;
    options.generation = c.generation;
    ToolRig rig(options);
    Session& session = rig.core->session();
    if (!c.windowPolicy) session.setReconnectPolicy(commandLinePolicy());
    ASSERT_TRUE(rig.connectAndIdentify()) << rig.shell.console;

    const std::size_t before = rig.shell.results.size();
    session.startReset();
    ASSERT_TRUE(rig.pump([&] { return !session.isConnected(); })) << rig.shell.console;
    EXPECT_TRUE(session.awaitingDevice());
    ASSERT_TRUE(rig.sim.waitForPaths(2)) << "the simulated device did not restart";

    if (c.reconnects) {
        ASSERT_TRUE(rig.pump([&] { return identificationsSince(rig.shell, before) > 0; }))
            << rig.shell.console;
        EXPECT_TRUE(session.isConnected());
        EXPECT_FALSE(session.awaitingDevice());
    } else {
        // Long enough for the port watch to see the device and the reconnection to happen.
        rig.loop.advance(5000);
        rig.loop.processEvents(0);
        EXPECT_FALSE(session.isConnected());
        EXPECT_EQ(identificationsSince(rig.shell, before), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, SessionReset, ::testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The device takes the firmware and is gone for longer than the session waits: the upgrade
// ends as failed, naming the wait, and nothing reports success afterwards.
TEST(SessionRestart, ADeviceThatNeverComesBackFailsTheUpgrade) {
    TempDir files;
    ToolRigOptions options;
    options.generation = 2;
    options.simArgs = {"--reset-delay", "15000"};
    options.extraInit = "[FW]\r\nCopyV2=0\r\n";
    ToolRig rig(options);
    Session& session = rig.core->session();
    ReconnectPolicy policy;
    policy.restartTimeoutMs = 3000;
    session.setReconnectPolicy(policy);
    ASSERT_TRUE(rig.connectAndIdentify()) << rig.shell.console;

    std::string firmware = "OSTREL_2.07_PA11 session test\r\n";
    for (int i = 0; i < 2000; ++i) firmware += static_cast<char>(i % 256);
    rig.shell.answers.insert(rig.shell.answers.end(), {Answer::Yes, Answer::Yes});
    ASSERT_TRUE(session.startUpgrade(files.write("fw.xtf", firmware), 1));
    ASSERT_TRUE(rig.pump([&] { return session.awaitingDevice(); }, 60000)) << rig.shell.console;
    EXPECT_EQ(session.resultOf({job::kFirmware}), nullptr);

    rig.loop.advance(policy.restartTimeoutMs);
    rig.loop.processEvents(0);
    const JobResult* result = session.resultOf({job::kFirmware});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->outcome, JobOutcome::Failed);
    EXPECT_NE(result->text.find("did not come back within 3 s"), std::string::npos) << result->text;
    EXPECT_FALSE(session.upgradeRunning());
}

}  // namespace
}  // namespace ostrel::test
