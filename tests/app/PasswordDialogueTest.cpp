// The device password is remembered: a new password the device took, and the password the
// device accepted at a login, are in the credentials file for the next start.
#include "ToolRig.h"
#include "cloud/Keys.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

std::string storedDevicePassword(ToolCore& core) {
    Credentials again(core.paths().systemDef, core.credentials().fileKey(),
                      core.credentials().defaults(), core.codePage());
    again.read();
    return again.items().devicePassword;
}

class PasswordDialogue : public ::testing::TestWithParam<int> {};

TEST_P(PasswordDialogue, NewDevicePasswordIsStoredWithTheCredentials) {
    ToolRig rig(ToolRigOptions{GetParam(), {}, {}});
    ASSERT_TRUE(rig.connectAndIdentify());
    rig.shell.passwords.push_back(std::string("4242"));
    ASSERT_TRUE(rig.core->jobs().startSetDevicePassword());
    ASSERT_TRUE(rig.pump([&] { return rig.shell.outcomeOf(job::kDevicePassword).has_value(); }));
    EXPECT_EQ(rig.shell.outcomeOf(job::kDevicePassword), JobOutcome::Succeeded);
    EXPECT_EQ(rig.core->link().state().devicePassword, "4242");
    EXPECT_EQ(storedDevicePassword(*rig.core), "4242");
}

TEST_P(PasswordDialogue, PasswordTheDeviceAcceptedIsStored) {
    ToolRig rig(ToolRigOptions{GetParam(), {"--password", "5150"}, {}});
    rig.core->link().state().setDevicePassword("5150");  // typed into the Connection page's field
    ASSERT_TRUE(rig.connectAndIdentify());
    EXPECT_EQ(storedDevicePassword(*rig.core), "5150");
}

INSTANTIATE_TEST_SUITE_P(Generations, PasswordDialogue, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::test
