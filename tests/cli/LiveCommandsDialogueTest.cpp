// ostrel-cli status and events against ostrel-devsim of each generation on a
// pseudo-terminal: the record after a round as lines and as JSON, the event list with its
// Contact ID texts.
#include "ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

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
                                     "--password", "4321", "--control", dir.file("control")},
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
    // The operator name comes from the catalogue's MCCMNC table.
    if (GetParam() == 2) {
        EXPECT_TRUE(has(lines.out, "sim1_operator: Vodafone (21670)\n")) << lines.out;
    }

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

// ostrel-cli status --watch in the background, its output in a file; stopped with SIGINT.
class WatchRun {
public:
    WatchRun(const std::vector<std::string>& args, const std::string& home,
             const std::string& output) {
        m_pid = ::fork();
        if (m_pid != 0) return;
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(kCli.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kCli.c_str(), argv.data());
        ::_exit(127);
    }
    ~WatchRun() {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // SIGINT, then the exit code (-1 when it did not exit normally).
    int interrupt() {
        ::kill(m_pid, SIGINT);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Whether the program is still running after ms milliseconds (it may not end by itself).
    bool stillRunningAfter(int ms) {
        for (int waited = 0; waited < ms; waited += 50) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_reaped = true;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// Waits for the output to hold `lines` lines; the rounds come at the device's pace.
bool waitForLines(const std::string& file, long lines, int tries = 600) {
    for (int i = 0; i < tries; ++i) {
        const std::string text = TempDir::read(file);
        if (std::count(text.begin(), text.end(), '\n') >= lines) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_P(LiveCommands, WatchPrintsEveryRoundUntilInterrupted) {
    const std::string output = dir.file("watch.json");
    WatchRun watch({"--documents", dir.file("Documents"), "status", "--watch", "--json", "--port",
                    link, "--password", "4321"},
                   dir.str(), output);
    ASSERT_TRUE(waitForLines(output, 1)) << TempDir::read(output);
    // The second generation's next round would follow a minute later: "TOOL>EXT|" with ':'
    // starts one at once (the first generation reports every second). A line that meets a
    // busy link starts nothing, so it is sent again until a round follows.
    bool second = false;
    for (int attempt = 0; attempt < 10 && !second; ++attempt) {
        if (GetParam() == 2) {
            std::FILE* control = std::fopen(dir.file("control").c_str(), "a");
            ASSERT_NE(control, nullptr);
            std::fputs("ext changed\n", control);
            std::fclose(control);
        }
        second = waitForLines(output, 2, 40);
    }
    ASSERT_TRUE(second) << TempDir::read(output);
    EXPECT_EQ(watch.interrupt(), 128 + SIGINT);
    const std::string text = TempDir::read(output);
    EXPECT_EQ(text.rfind("{\"power\": ", 0), 0u) << text;
    EXPECT_NE(text.find("}\n{\"power\": "), std::string::npos) << text;
}

// The second generation's rounds come a minute apart, longer than any --timeout: the time-out
// is for an answer under way, and the watch goes on between rounds until Ctrl+C.
TEST(LiveWatch, OutlastsTheTimeOutBetweenRounds) {
    TempDir dir;
    const std::string link = dir.file("device");
    BackgroundProgram device(kDevsim,
                             {"--generation", "2", "--link", link, "--password", "4321",
                              "--control", dir.file("control")},
                             dir.file("devsim.out"));
    ASSERT_TRUE(device.started());
    ASSERT_TRUE(waitForPath(link)) << TempDir::read(dir.file("devsim.out"));
    const std::string output = dir.file("watch.txt");
    WatchRun watch({"--documents", dir.file("Documents"), "--timeout", "1", "status", "--watch",
                    "--json", "--port", link, "--password", "4321"},
                   dir.str(), output);
    ASSERT_TRUE(waitForLines(output, 1)) << TempDir::read(output);
    ASSERT_TRUE(watch.stillRunningAfter(2500)) << TempDir::read(output);
    bool second = false;
    for (int attempt = 0; attempt < 10 && !second; ++attempt) {
        std::FILE* control = std::fopen(dir.file("control").c_str(), "a");
        ASSERT_NE(control, nullptr);
        std::fputs("ext changed\n", control);
        std::fclose(control);
        second = waitForLines(output, 2, 40);
    }
    EXPECT_TRUE(second) << TempDir::read(output);
    EXPECT_EQ(watch.interrupt(), 128 + SIGINT);
}

INSTANTIATE_TEST_SUITE_P(Generations, LiveCommands, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::test
