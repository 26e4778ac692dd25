// ostrel-cli params against ostrel-devsim: the list of the device just read, with the device's
// values beside the edited ones.
#include "ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";

TEST(ParamsDialogue, ListsTheDeviceJustRead) {
    TempDir dir;
    const std::string link = dir.file("device");
    BackgroundProgram device(kDevsim,
                             {"--generation", "2", "--link", link, "--password", "4321", "--config",
                              dir.file("devsim.ini"), "--reset-delay", "300"},
                             dir.file("devsim.out"));
    ASSERT_TRUE(device.started());
    ASSERT_TRUE(waitForPath(link)) << TempDir::read(dir.file("devsim.out"));
    const ProgramRun run =
        runProgram(kCli,
                   {"--documents", dir.file("Documents"), "--timeout", "20", "params", "--port",
                    link, "--password", "4321", "--group", "System"},
                   {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config")}, dir.str());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Read device is successful"), std::string::npos) << run.err;
    // Read: the edited value and the device's value are both the device's.
    EXPECT_NE(run.out.find("\n1001\tsystem\tname\tDevice name\tOSTREL\tOSTREL\tOSTREL\t\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("\n1100\t"), std::string::npos);  // only the chosen group
}

}  // namespace
}  // namespace ostrel::test
