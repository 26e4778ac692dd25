// ostrel-cli doctor --port against ostrel-devsim on a pseudo-terminal: a working device whose
// node no USB scan finds (the simulator's terminal) is a port that works, so nothing needs
// action; the JSON report has its documented shape.
#include "ChildProcess.h"
#include "JsonReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel::test {
namespace {

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";

class DoctorDialogue : public ::testing::Test {
protected:
    void SetUp() override {
        link = dir.file("device");
        device = std::make_unique<BackgroundProgram>(
            kDevsim, std::vector<std::string>{"--generation", "2", "--link", link},
            dir.file("devsim.out"));
        ASSERT_TRUE(device->started());
        ASSERT_TRUE(waitForPath(link)) << TempDir::read(dir.file("devsim.out"));
        // An empty sysfs tree: the scan finds no USB device, whatever the computer has.
        std::filesystem::create_directories(dir.file("sys"));
        std::filesystem::create_directories(dir.file("Documents/OSTREL"));
        dir.write("Documents/OSTREL/init.ini", "[USB]\r\nSysfsRoot=" + dir.file("sys") + "\r\n");
    }
    ProgramRun doctor(std::vector<std::string> args) {
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "doctor"});
        return runProgram(
            kCli, args, {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config")}, dir.str());
    }
    TempDir dir;
    std::string link;
    std::unique_ptr<BackgroundProgram> device;
};

TEST_F(DoctorDialogue, AWorkingDeviceOnPortNeedsNoAction) {
    const ProgramRun text = doctor({"--port", link});
    EXPECT_EQ(text.exitCode, 0) << text.out << text.err;
    EXPECT_NE(text.out.find("All is well."), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("ACTION"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("--port " + link + " is used"), std::string::npos) << text.out;

    const ProgramRun json = doctor({"--port", link, "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const auto report = parseJson(json.out);
    ASSERT_TRUE(report && report->is(JsonValue::Kind::Object)) << json.out;
    EXPECT_TRUE((*report)["version"].is(JsonValue::Kind::String));
    ASSERT_TRUE((*report)["ok"].is(JsonValue::Kind::Bool));
    EXPECT_TRUE((*report)["ok"].boolean);
    ASSERT_TRUE((*report)["checks"].is(JsonValue::Kind::Array));
    bool portChecked = false;
    for (const JsonValue& check : (*report)["checks"].items) {
        ASSERT_TRUE(check["check"].is(JsonValue::Kind::String));
        ASSERT_TRUE(check["verdict"].is(JsonValue::Kind::String));
        ASSERT_TRUE(check["finding"].is(JsonValue::Kind::String));
        EXPECT_NE(check["verdict"].text, "action") << check["finding"].text;
        portChecked = portChecked ||
                      (check["check"].text == "--port " + link && check["verdict"].text == "ok");
    }
    EXPECT_TRUE(portChecked) << json.out;
}

// Without --port and without a device the scan's empty result still needs action.
TEST_F(DoctorDialogue, NoPortAtAllNeedsAction) {
    const ProgramRun run = doctor({});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("ACTION\tserial port: no device port found"), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace ostrel::test
