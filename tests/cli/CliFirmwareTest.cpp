// ostrel-cli upgrade and convert as a user runs them against ostrel-devsim: the firmware text
// changes, a file that is no firmware fails before anything reaches the device, and a
// first-generation configuration file becomes a second-generation one.
#include "ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";

// Always starts a first-generation device, which both the upgrade and the conversion test begin
// from.
class CliFirmwareTest : public ::testing::Test {
protected:
    void SetUp() override {
        link = dir.file("device");
        device = std::make_unique<BackgroundProgram>(
            kDevsim,
            std::vector<std::string>{"--generation", "1", "--link", link, "--password", "4321",
                                     "--config", dir.file("devsim.ini"), "--reset-delay", "300"},
            dir.file("devsim.out"));
        ASSERT_TRUE(device->started());
        ASSERT_TRUE(waitForPath(link)) << TempDir::read(dir.file("devsim.out"));
    }
    // With onDevice false the port and password are left out, for commands that work on files
    // alone. The timeout is longer than in the dialogue tests.
    ProgramRun cli(std::vector<std::string> args, bool onDevice = true) {
        if (onDevice) args.insert(args.end(), {"--port", link, "--password", "4321"});
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "30"});
        return runProgram(
            kCli, args, {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config")}, dir.str());
    }

    TempDir dir;
    std::string link;
    std::unique_ptr<BackgroundProgram> device;
};

TEST_F(CliFirmwareTest, UpgradeChangesTheFirmware) {
    // The first line carries the version text. identify later reports "OSTREL_1.24_P701" as
    // "OSTREL 1.24 P701", with spaces for the underscores and without the words after it.
    std::string firmware = "OSTREL_1.24_P701 cli test\r\n";
    // Runs through all 256 byte values, zero and line breaks included, so the transfer has to cope
    // with binary data. With the 27 characters of the first line the file has 5027 bytes.
    for (int i = 0; i < 5000; ++i) firmware += static_cast<char>(i % 256);
    const std::string path = dir.write("fw.xtf", firmware);

    // Run before the real upgrade and with --yes, so the failure comes from the empty file and not
    // from the question.
    ProgramRun empty = cli({"upgrade", dir.write("empty.xtf", ""), "--yes"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("The firmware file is empty"), std::string::npos) << empty.err;

    ProgramRun upgrade = cli({"upgrade", path, "--yes"});
    ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err;
    EXPECT_NE(upgrade.err.find("[2/3] Copy firmware file 100%"), std::string::npos) << upgrade.err;
    EXPECT_NE(upgrade.err.find("Firmware upgrade is successful"), std::string::npos) << upgrade.err;

    // A separate run asks the device again, so the new text comes from the device and not from the
    // upgrade's own messages.
    ProgramRun id = cli({"identify"});
    ASSERT_EQ(id.exitCode, 0) << id.err;
    EXPECT_NE(id.out.find("firmware: OSTREL 1.24 P701\n"), std::string::npos) << id.out;

    // Without --yes (and no terminal) the question is answered no: nothing starts.
    ProgramRun declined = cli({"upgrade", path});
    // The same file was accepted above, so the missing --yes is what makes this run fail.
    EXPECT_EQ(declined.exitCode, 1);
}

TEST_F(CliFirmwareTest, ConvertsAFirstGenerationFile) {
    const std::string first = dir.file("first.qxf");
    // The input is read from the simulated device instead of being written by hand, so it is a
    // real first-generation file with the device's own server entry.
    ProgramRun read = cli({"read", "-o", first});
    ASSERT_EQ(read.exitCode, 0) << read.err;

    const std::string second = dir.file("second.qxf");
    ProgramRun convert = cli({"convert", first, "-o", second}, false);
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
    // The converted file is decoded to text first, so that single keys can be searched for.
    ProgramRun plain = cli({"qxf", "decode", second}, false);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // The first generation's "Port=U9999" of server 1 is the port and the UDP switch now.
    EXPECT_NE(plain.out.find("[srv1]"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("port=9999\r\n"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("udp=1\r\n"), std::string::npos) << plain.out;

    // The result of the first conversion is already of the second generation, so feeding it back
    // in has to be refused.
    ProgramRun again = cli({"convert", second, "-o", dir.file("third.qxf")}, false);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("not a file of the first main version"), std::string::npos)
        << again.err;
    // Leaving out -o is a usage error and gives 2, while the refused file above gives 1.
    EXPECT_EQ(cli({"convert", first}, false).exitCode, 2);
}

}  // namespace
}  // namespace ostrel::test
