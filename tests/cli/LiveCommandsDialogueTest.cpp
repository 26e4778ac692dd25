// ostrel-cli status and events against ostrel-devsim of each generation on a
// pseudo-terminal: the record after a round as lines and as JSON, the event list with its
// Contact ID texts.
#include "ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";

class LiveCommands : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        link = dir.file("device");
        device = std::make_unique<BackgroundProgram>(
            kDevsim,
            std::vector<std::string>{"--generation", std::to_string(GetParam()), "--link", link,
                                     "--password", "4321"},
            dir.file("devsim.out"));
        ASSERT_TRUE(device->started());
        ASSERT_TRUE(waitForPath(link)) << TempDir::read(dir.file("devsim.out"));
    }
    ProgramRun cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "20"});
        args.insert(args.end(), {"--port", link, "--password", "4321"});
        return runProgram(kCli, args,
                          {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config"), "TZ=UTC"},
                          dir.str());
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    TempDir dir;
    std::string link;
    std::unique_ptr<BackgroundProgram> device;
};

TEST_P(LiveCommands, StatusPrintsTheRecordAfterARound) {
    const ProgramRun lines = cli({"status"});
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    for (const char* line :
         {"power: 12.1V\n", "power_state: 1\n", "clock_state: 1\n", "ethernet: 1\n",
          "network: SimNet\n", "modem_signal: 23\n", "sim1_network_code: 21670\n",
          "paths: 1 -1 -1 -1\n", "servers: 1 -1 -1 -1\n"})
        EXPECT_TRUE(has(lines.out, line)) << line << "\n" << lines.out;
    // The tamper contact is reported by the second generation only.
    EXPECT_TRUE(has(lines.out, GetParam() == 2 ? "tamper: 1\n" : "tamper: -1\n")) << lines.out;

    const ProgramRun json = cli({"status", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"power\": \"12.1V\", \"power_state\": 1, ", 0), 0u) << json.out;
    EXPECT_TRUE(has(json.out, "\"servers\": [1, -1, -1, -1]")) << json.out;
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);
}

TEST_P(LiveCommands, EventsListTheLogWithContactIdTexts) {
    const ProgramRun lines = cli({"events"});
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_TRUE(has(lines.out, "\tPeriodic Test Report\t1602\t1\t0\t")) << lines.out;
    EXPECT_TRUE(has(lines.out, GetParam() == 2 ? "\tnetwork\t" : "\tEthernet\t")) << lines.out;
    EXPECT_GE(std::count(lines.out.begin(), lines.out.end(), '\n'), 5);

    const ProgramRun json = cli({"events", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("[{\"number\": ", 0), 0u) << json.out;
    EXPECT_TRUE(has(json.out, "\"event\": \"Periodic Test Report\", \"code\": \"1602\""))
        << json.out;
}

TEST_P(LiveCommands, AWrongPasswordFailsWithoutOutput) {
    ProgramRun run =
        runProgram(kCli,
                   {"--documents", dir.file("Documents"), "--timeout", "20", "status", "--port",
                    link, "--password", "nope"},
                   {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config")}, dir.str());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Generations, LiveCommands, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::test
