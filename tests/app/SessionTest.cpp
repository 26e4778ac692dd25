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

// A second-generation device given new firmware over the console, on the command line's
// policy, up to the point where the session waits for it to come back.
struct RestartRig {
    RestartRig() : rig(options()) {
        policy.restartTimeoutMs = 20000;
        session().setReconnectPolicy(policy);
    }
    static ToolRigOptions options() {
        ToolRigOptions o;
        o.generation = 2;
        o.extraInit = "[FW]\r\nCopyV2=0\r\n";
        return o;
    }
    Session& session() { return rig.core->session(); }
    bool upgradeUntilTheRestart() {
        if (!rig.connectAndIdentify()) return false;
        std::string firmware = "OSTREL_2.07_PA11 session test\r\n";
        for (int i = 0; i < 2000; ++i) firmware += static_cast<char>(i % 256);
        rig.shell.answers.insert(rig.shell.answers.end(), {Answer::Yes, Answer::Yes});
        return session().startUpgrade(files.write("fw.xtf", firmware), 1) &&
               rig.pump([&] { return session().awaitingDevice(); }, 60000);
    }
    // Runs until the upgrade's result; how long that took on the loop's clock.
    std::int64_t msUntilTheResult() {
        const std::int64_t from = rig.loop.nowMs();
        if (!rig.pump([&] { return session().resultOf({job::kFirmware}) != nullptr; })) return -1;
        return rig.loop.nowMs() - from;
    }

    ReconnectPolicy policy = commandLinePolicy();
    TempDir files;
    ToolRig rig;
};

// The device comes back after its restart and goes again before it is identified: the upgrade
// ends at once, saying so, instead of after the whole wait for the restart.
TEST(SessionRestart, ADeviceGoneAgainBeforeItsIdentificationEndsTheUpgradeAtOnce) {
    RestartRig r;
    ASSERT_TRUE(r.upgradeUntilTheRestart()) << r.rig.shell.console;
    ASSERT_TRUE(r.rig.pump([&] { return r.session().isConnected(); })) << r.rig.shell.console;
    r.rig.sim.stop();
    const std::int64_t took = r.msUntilTheResult();
    ASSERT_GE(took, 0) << "no result";
    EXPECT_LT(took, r.policy.restartTimeoutMs);
    const JobResult* result = r.session().resultOf({job::kFirmware});
    EXPECT_EQ(result->outcome, JobOutcome::Failed);
    EXPECT_EQ(result->text, FirmwareUpgrader::kGoneAfterRestartText);
    EXPECT_FALSE(r.session().upgradeRunning());
    EXPECT_TRUE(
        r.rig.shell.hasCall(std::string("bottom 1 ") + FirmwareUpgrader::kGoneAfterRestartText));
}

// The port was seen again after the restart but is gone when it is opened: the status line says
// so in words that name the node (not the port's bare error box), the reconnection stays armed
// for the device's return, and the wait that ends without it ends with the same words.
TEST(SessionRestart, APortGoneWhenItIsOpenedAfterTheRestartIsToldInWords) {
    RestartRig r;
    ASSERT_TRUE(r.upgradeUntilTheRestart()) << r.rig.shell.console;
    ASSERT_TRUE(r.rig.pump([&] { return r.rig.core->connection().reconnectDue(); }))
        << r.rig.shell.console;
    r.rig.sim.stop();
    const std::string words = r.rig.dir.file("tty") +
                              " was seen after the restart but could not be opened: the device is "
                              "not there (No such file or directory). Check that it is plugged "
                              "in, connect it and look at its firmware version; upgrade again if "
                              "it still runs the old one.";
    ASSERT_TRUE(r.rig.pump([&] { return r.rig.shell.hasCall("bottom 1 " + words); }))
        << r.rig.shell.console;
    EXPECT_TRUE(r.rig.shell.callsStartingWith("message [2 - OpenPort()]").empty())
        << "the bare error of the port is not shown";
    EXPECT_TRUE(r.session().awaitingDevice()) << "the device may still come back";
    ASSERT_GE(r.msUntilTheResult(), 0) << "no result";
    const JobResult* result = r.session().resultOf({job::kFirmware});
    EXPECT_EQ(result->outcome, JobOutcome::Failed);
    EXPECT_EQ(result->text,
              "The device did not come back within 20 s after its restart; the "
              "upgrade could not be checked. " +
                  words);
    EXPECT_FALSE(r.session().upgradeRunning());
}

}  // namespace
}  // namespace ostrel::test
