// ostrel-cli write against the simulated device: the write is verified by default (the device
// is connected again after its reset, though the command line's policy does not reconnect after
// a plain reset, and read back). A device that drops a parameter makes the command exit 1 and
// list exactly that parameter, in text and in --json; one that takes every parameter gives
// "Write verified: N parameters" and exit 0.
#include "ChildProcess.h"
#include "JsonReader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::test {
namespace {

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";
constexpr const char* kPassword = "4321";

struct Generation {
    int number;
    std::string nameLine;   // the device name line of the configuration text
    std::string groupLine;  // the test group line
    std::string section;
    std::string nameKey;
};
Generation generation(int number) {
    if (number == 1)
        return {1, "\r\nDevName=OSTREL\r\n", "\r\nTestGroup=0\r\n", "Ostrel", "DevName"};
    return {2, "\r\nname=OSTREL\r\n", "\r\ntest_group=0\r\n", "system", "name"};
}

class CliVerifiedWriteTest : public ::testing::TestWithParam<int> {
protected:
    void startDevice(const std::vector<std::string>& extra) {
        link = dir.file("device");
        std::vector<std::string> args{"--generation",  std::to_string(GetParam()),
                                      "--link",        link,
                                      "--password",    kPassword,
                                      "--config",      dir.file("devsim.ini"),
                                      "--reset-delay", "300"};
        args.insert(args.end(), extra.begin(), extra.end());
        device = std::make_unique<BackgroundProgram>(kDevsim, args, dir.file("devsim.out"));
        ASSERT_TRUE(device->started());
        ASSERT_TRUE(waitForPath(link)) << TempDir::read(dir.file("devsim.out"));
    }
    ProgramRun cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "20"});
        args.insert(args.end(), {"--port", link, "--password", kPassword});
        return runProgram(
            kCli, args, {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config")}, dir.str());
    }
    // The device's configuration with a new name and test group, as a file to write.
    std::string changedFile() {
        const Generation g = generation(GetParam());
        const std::string plain = dir.file("read.ini");
        EXPECT_EQ(cli({"read", "--plain", plain}).exitCode, 0);
        std::string text = TempDir::read(plain);
        for (const auto& [from, to] :
             {std::pair{g.nameLine, "\r\n" + g.nameKey + "=CLI TEST\r\n"},
              std::pair{g.groupLine, g.groupLine.substr(0, g.groupLine.size() - 3) + "7\r\n"}}) {
            const std::size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
        }
        std::string qxf = dir.file("changed.qxf");
        EXPECT_EQ(cli({"qxf", "encode", dir.write("changed.ini", text), "-o", qxf}).exitCode, 0);
        return qxf;
    }

    TempDir dir;
    std::string link;
    std::unique_ptr<BackgroundProgram> device;
};

TEST_P(CliVerifiedWriteTest, ADroppedParameterIsListedAndTheCommandFails) {
    const Generation g = generation(GetParam());
    startDevice({"--fault", "drop-param:" + g.section + "/" + g.nameKey});
    const std::string qxf = changedFile();

    const ProgramRun text = cli({"write", qxf, "--yes"});
    EXPECT_EQ(text.exitCode, 1) << text.err;
    EXPECT_NE(text.err.find("Write device is successful"), std::string::npos) << text.err;
    EXPECT_NE(text.err.find("error: Write not verified: 1 of "), std::string::npos) << text.err;
    EXPECT_EQ(text.err.find("Write verified"), std::string::npos) << text.err;
    EXPECT_EQ(text.out, "[" + g.section + "] " + g.nameKey +
                            " (Device name): sent \"CLI TEST\", found \"OSTREL\"\n");

    // The device still holds its old name: the same write fails the same way.
    const ProgramRun json = cli({"write", qxf, "--yes", "--json"});
    EXPECT_EQ(json.exitCode, 1) << json.err;
    const std::optional<JsonValue> record = parseJson(json.out);
    ASSERT_TRUE(record) << json.out;
    EXPECT_EQ(json.out.rfind("{\"ok\": false, \"error\": \"Write not verified: 1 of ", 0), 0u);
    EXPECT_FALSE((*record)["verified"].boolean);
    EXPECT_TRUE((*record)["changed"].boolean);
    EXPECT_GE((*record)["checked"].number, 1);
    const JsonValue& differences = (*record)["differences"];
    ASSERT_TRUE(differences.is(JsonValue::Kind::Array));
    ASSERT_EQ(differences.items.size(), 1u);
    const JsonValue& d = differences.items.front();
    EXPECT_EQ(d["section"].text, g.section);
    EXPECT_EQ(d["parameter"].text, g.nameKey);
    EXPECT_EQ(d["name"].text, "Device name");
    EXPECT_EQ(d["sent"].text, "CLI TEST");
    EXPECT_EQ(d["found"].text, "OSTREL");
}

TEST_P(CliVerifiedWriteTest, AWriteThatStuckIsVerified) {
    startDevice({});
    const std::string qxf = changedFile();
    const ProgramRun json = cli({"write", qxf, "--yes", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::optional<JsonValue> record = parseJson(json.out);
    ASSERT_TRUE(record) << json.out;
    EXPECT_TRUE((*record)["ok"].boolean);
    EXPECT_TRUE((*record)["verified"].boolean);
    const int checked = static_cast<int>((*record)["checked"].number);
    EXPECT_GE(checked, 2);
    EXPECT_NE(json.err.find("Write verified: " + std::to_string(checked) + " parameters\n"),
              std::string::npos)
        << json.err;
    EXPECT_FALSE(record->has("differences"));
}

// [SYSTEM] VerifyWrite=0: the write ends with the device's reset, as it always did.
TEST_P(CliVerifiedWriteTest, TheSettingOffLeavesTheWriteUnverified) {
    const Generation g = generation(GetParam());
    startDevice({"--fault", "drop-param:" + g.section + "/" + g.nameKey});
    const std::string qxf = changedFile();
    dir.write("Documents/OSTREL/init.ini", "[SYSTEM]\r\nVerifyWrite=0\r\n");
    const ProgramRun json = cli({"write", qxf, "--yes", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::optional<JsonValue> record = parseJson(json.out);
    ASSERT_TRUE(record) << json.out;
    EXPECT_FALSE(record->has("verified"));
    EXPECT_FALSE(record->has("checked"));
    EXPECT_EQ(json.err.find("verified"), std::string::npos) << json.err;
}

INSTANTIATE_TEST_SUITE_P(Generations, CliVerifiedWriteTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Gen" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace ostrel::test
