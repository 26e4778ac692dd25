// The verified write end to end: the real tool core against the simulated device of each
// generation, whose fault switch drop-param makes it silently keep one parameter on a write.
// After the write and the device's reset the session connects again (under the window's and
// the command line's reconnect policy), reads the device back and names exactly the parameter
// that did not stick; without the fault every written parameter is verified, and with
// [SYSTEM] VerifyWrite=0 nothing is read back.
#include "ToolRig.h"

#include "core/SettingsKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::test {
namespace {

struct Parameter {
    std::string section;
    std::string name;
};
// The parameter the device drops (the device name) and one it takes, per generation.
Parameter droppedParameter(int generation) {
    return generation == 1 ? Parameter{"Ostrel", "DevName"} : Parameter{"system", "name"};
}
Parameter takenParameter(int generation) {
    return generation == 1 ? Parameter{"Ostrel", "TestGroup"} : Parameter{"system", "test_group"};
}
constexpr const char* kFactoryName = "OSTREL";
constexpr const char* kNewName = "Lab 7";
constexpr const char* kNewGroup = "3";

std::vector<std::string> dropArgs(int generation) {
    const Parameter p = droppedParameter(generation);
    return {"--fault", "drop-param:" + p.section + "/" + p.name};
}

// Changes both parameters and writes; true once the write succeeded and the device reset.
bool changeAndWrite(ToolRig& rig) {
    const int g = rig.generation;
    return rig.setValue(droppedParameter(g).section, droppedParameter(g).name, kNewName) &&
           rig.setValue(takenParameter(g).section, takenParameter(g).name, kNewGroup) &&
           rig.write();
}

// Waits for the check's result and the device's log-out after the read-back.
const JobResult* waitForCheck(ToolRig& rig) {
    Session& session = rig.core->session();
    const bool ended = rig.pump([&] {
        return session.resultOf({session_job::kWriteVerification}) != nullptr && session.jobEnded();
    });
    return ended ? session.resultOf({session_job::kWriteVerification}) : nullptr;
}

ToolRigOptions rigOptions(int generation, std::vector<std::string> simArgs = {}) {
    ToolRigOptions options;
    options.generation = generation;
    options.simArgs = std::move(simArgs);
    return options;
}

int getconfigsSent(const ToolRig& rig) {
    return static_cast<int>(rig.shell.sentStartingWith("getconfig").size());
}

struct PolicyCase {
    const char* name;
    int generation;
    bool reconnectAfterReset;  // the window's policy; the command line's has it off
};

class WriteVerificationDialogueTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(WriteVerificationDialogueTest, TheParameterTheDeviceDroppedIsReportedExactly) {
    const PolicyCase& c = GetParam();
    ToolRig rig(rigOptions(c.generation, dropArgs(c.generation)));
    ReconnectPolicy policy;
    policy.afterReset = c.reconnectAfterReset;
    rig.core->session().setReconnectPolicy(policy);
    ASSERT_TRUE(rig.connectAndIdentify());
    ASSERT_TRUE(rig.read());
    ASSERT_TRUE(changeAndWrite(rig));
    const int written = rig.core->transfer().writer().rowCount();
    ASSERT_GE(written, 2);
    const int getconfigsBefore = getconfigsSent(rig);

    const JobResult* check = waitForCheck(rig);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->outcome, JobOutcome::Failed);
    EXPECT_EQ(check->text, "Write not verified: 1 of " + std::to_string(written) +
                               " parameters differ from what was sent");
    EXPECT_EQ(getconfigsSent(rig), getconfigsBefore + 1);  // the one extra read

    const std::optional<WriteCheck>& outcome = rig.core->session().lastWriteCheck();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->checked, written);
    ASSERT_EQ(outcome->mismatches.size(), 1u);
    const ParameterMismatch& m = outcome->mismatches.front();
    const Parameter dropped = droppedParameter(c.generation);
    EXPECT_EQ(m.section, dropped.section);
    EXPECT_EQ(m.parameter, dropped.name);
    EXPECT_EQ(m.sent, kNewName);
    EXPECT_EQ(m.found, kFactoryName);
    EXPECT_FALSE(m.name.empty());
    EXPECT_NE(check->detail.find(mismatchLine(m)), std::string::npos) << check->detail;
    // The store shows what the device holds: the taken value, and the old name.
    const Parameter taken = takenParameter(c.generation);
    EXPECT_EQ(rig.column(taken.section, taken.name, "device_value").value_or("NULL"), kNewGroup);
    EXPECT_EQ(rig.column(dropped.section, dropped.name, "device_value").value_or("NULL"),
              kFactoryName);
}

const PolicyCase kPolicyCases[] = {
    {"Gen1Window", 1, true},
    {"Gen2Window", 2, true},
    {"Gen1CommandLine", 1, false},
    {"Gen2CommandLine", 2, false},
};

INSTANTIATE_TEST_SUITE_P(Policies, WriteVerificationDialogueTest, ::testing::ValuesIn(kPolicyCases),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) {
                             return std::string(info.param.name);
                         });

class WriteVerificationGenerations : public ::testing::TestWithParam<int> {};

// With "Reading after connection" the identification after the reset goes on into the read,
// and that read is the read-back: no second one.
TEST_P(WriteVerificationGenerations, AWriteThatStuckIsVerifiedWithItsCount) {
    ToolRig rig(rigOptions(GetParam()));
    ASSERT_TRUE(rig.connectAndIdentify());
    ASSERT_TRUE(rig.read());
    rig.core->settings().set(settings::kSystemAutoRead, 1);
    ASSERT_TRUE(changeAndWrite(rig));
    const int written = rig.core->transfer().writer().rowCount();
    const int getconfigsBefore = getconfigsSent(rig);

    const JobResult* check = waitForCheck(rig);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->outcome, JobOutcome::Succeeded);
    EXPECT_EQ(check->text, "Write verified: " + std::to_string(written) + " parameters");
    EXPECT_EQ(getconfigsSent(rig), getconfigsBefore + 1);
    ASSERT_TRUE(rig.core->session().lastWriteCheck());
    EXPECT_TRUE(rig.core->session().lastWriteCheck()->verified());
    EXPECT_EQ(rig.core->session().lastWriteCheck()->checked, written);
}

// The setting off: the write ends as it always did, with no reconnection of its own and no read.
TEST_P(WriteVerificationGenerations, TheSettingOffSkipsTheReadBack) {
    ToolRig rig(rigOptions(GetParam(), dropArgs(GetParam())));
    ReconnectPolicy policy;
    policy.afterReset = false;
    rig.core->session().setReconnectPolicy(policy);
    rig.core->settings().set(settings::kSystemVerifyWrite, 0);
    ASSERT_TRUE(rig.connectAndIdentify());
    ASSERT_TRUE(rig.read());
    const int getconfigsBefore = getconfigsSent(rig);
    ASSERT_TRUE(changeAndWrite(rig));
    EXPECT_FALSE(rig.core->session().writeVerificationPending());
    ASSERT_TRUE(rig.sim.waitForPaths(2));  // the device is back on its terminal
    rig.settle(300);
    EXPECT_FALSE(rig.core->session().isConnected());
    EXPECT_EQ(rig.core->session().resultOf({session_job::kWriteVerification}), nullptr);
    EXPECT_EQ(getconfigsSent(rig), getconfigsBefore + 1);  // only the write's own read
    EXPECT_FALSE(rig.core->session().lastWriteCheck());
}

INSTANTIATE_TEST_SUITE_P(Generations, WriteVerificationGenerations, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Gen" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace ostrel::test
