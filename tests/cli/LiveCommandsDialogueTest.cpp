// ostrel-cli status and events against ostrel-devsim of each generation on a
// pseudo-terminal: the record after a round as lines and as JSON, the event list with its
// Contact ID texts.
#include "ChildProcess.h"
#include "JsonReader.h"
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
         {"System status\n", "  Power: 12.1V (OK)\n", "  Ethernet: OK, address ",
          "  Modem: OK, 4G, network SimNet, signal 23\n", "  Active SIM: SIM #1\n",
          "  Paths: Path A OK, Path B -, Path C -, Path D -\n",
          "  Servers: #1 OK, #2 -, #3 -, #4 -\n"})
        EXPECT_TRUE(has(lines.out, line)) << line << "\n" << lines.out;
    // The tamper contact is reported by the second generation only; the channel labels are
    // those of the generation.
    EXPECT_EQ(has(lines.out, "  Tamper: OK\n"), GetParam() == 2) << lines.out;
    EXPECT_TRUE(has(lines.out, GetParam() == 2 ? "Ch #11 " : "Ch #1 ")) << lines.out;
    // The operator name comes from the catalogue's MCCMNC table.
    if (GetParam() == 2) {
        EXPECT_TRUE(has(lines.out, "  SIM #1: Vodafone (21670)")) << lines.out;
    }

    const ProgramRun json = cli({"status", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);
    const auto record = parseJson(json.out);
    ASSERT_TRUE(record && record->is(JsonValue::Kind::Object)) << json.out;
    EXPECT_EQ((*record)["power"].text, "12.1V");
    ASSERT_TRUE((*record)["power_state"].is(JsonValue::Kind::Number));
    EXPECT_EQ((*record)["power_state"].number, 1);
    // SIM #1 is 0 in the record's numbering.
    ASSERT_TRUE((*record)["active_sim"].is(JsonValue::Kind::Number));
    EXPECT_EQ((*record)["active_sim"].number, 0);
    ASSERT_TRUE((*record)["sim1_network_code"].is(JsonValue::Kind::Number));
    EXPECT_EQ((*record)["sim1_network_code"].number, 21670);
    ASSERT_TRUE((*record)["servers"].is(JsonValue::Kind::Array));
    ASSERT_EQ((*record)["servers"].items.size(), 4u);
    EXPECT_EQ((*record)["servers"].items[0].number, 1);
    EXPECT_EQ((*record)["tamper"].number, GetParam() == 2 ? 1 : -1);
}

TEST_P(LiveCommands, EventsListTheLogWithContactIdTexts) {
    const ProgramRun lines = cli({"events"});
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_EQ(lines.out.rfind("Nr.\tSource\tEvent\tCode\t", 0), 0u) << lines.out;
    EXPECT_TRUE(has(lines.out, "\tPeriodic Test Report\t1602\t1\t0\t")) << lines.out;
    EXPECT_TRUE(has(lines.out, GetParam() == 2 ? "\tnetwork\t" : "\tEthernet\t")) << lines.out;
    EXPECT_GE(std::count(lines.out.begin(), lines.out.end(), '\n'), 6);

    const ProgramRun json = cli({"events", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto events = parseJsonLines(json.out);
    ASSERT_TRUE(events) << json.out;
    ASSERT_GE(events->size(), 5u) << json.out;
    bool periodic = false;
    for (const JsonValue& e : *events) {
        ASSERT_TRUE(e["number"].is(JsonValue::Kind::Number)) << json.out;
        ASSERT_TRUE(e["code"].is(JsonValue::Kind::String)) << json.out;
        ASSERT_TRUE(e["group"].is(JsonValue::Kind::Number)) << json.out;
        ASSERT_TRUE(e["zone"].is(JsonValue::Kind::Number)) << json.out;
        ASSERT_TRUE(e["receive_time"].is(JsonValue::Kind::String)) << json.out;
        periodic = periodic || (e["event"].text == "Periodic Test Report" &&
                                e["code"].text == "1602" && e["group"].number == 1);
    }
    EXPECT_TRUE(periodic) << json.out;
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

// events --watch: the stored log, then each new event once as it comes (the second generation
// reports it on its status channel, the first is asked every 2.5 seconds), until Ctrl+C; the
// waits between events outlast --timeout.
TEST_P(LiveCommands, EventsWatchFollowsNewEventsUntilInterrupted) {
    const std::string output = dir.file("events.json");
    // The first generation's identification alone takes longer than a second.
    const std::string timeout = GetParam() == 2 ? "1" : "20";
    WatchRun watch({"--documents", dir.file("Documents"), "--timeout", timeout, "events", "--watch",
                    "--json", "--port", link, "--password", "4321"},
                   dir.str(), output);
    ASSERT_TRUE(waitForLines(output, 5)) << TempDir::read(output);
    const auto stored = parseJsonLines(TempDir::read(output));
    ASSERT_TRUE(stored) << TempDir::read(output);
    double newest = 0;
    for (const JsonValue& e : *stored) newest = std::max(newest, e["number"].number);
    ASSERT_TRUE(watch.stillRunningAfter(2500)) << TempDir::read(output);

    const auto addEvent = [&](const char* line) {
        std::FILE* control = std::fopen(dir.file("control").c_str(), "a");
        ASSERT_NE(control, nullptr);
        std::fputs(line, control);
        std::fclose(control);
    };
    addEvent("evt 1130 2 7 telco\n");
    ASSERT_TRUE(waitForLines(output, static_cast<long>(stored->size()) + 1))
        << TempDir::read(output);
    addEvent("evt 3130 2 7 telco\n");
    ASSERT_TRUE(waitForLines(output, static_cast<long>(stored->size()) + 2))
        << TempDir::read(output);
    // Another poll of the first generation would bring the same events again: wait for one.
    ASSERT_TRUE(watch.stillRunningAfter(3000));
    EXPECT_EQ(watch.interrupt(), 128 + SIGINT);

    const auto all = parseJsonLines(TempDir::read(output));
    ASSERT_TRUE(all) << TempDir::read(output);
    ASSERT_EQ(all->size(), stored->size() + 2) << TempDir::read(output);
    const JsonValue& first = (*all)[stored->size()];
    const JsonValue& second = (*all)[stored->size() + 1];
    EXPECT_EQ(first["number"].number, newest + 1);
    EXPECT_EQ(first["code"].text, "1130");
    EXPECT_EQ(first["group"].number, 2);
    EXPECT_EQ(first["zone"].number, 7);
    EXPECT_EQ(second["number"].number, newest + 2);
    EXPECT_EQ(second["code"].text, "3130");
}

// sim 1|2 over USB goes through the session's SIM switch, which a status round must not take
// over; the simulated first-generation console does not know the switch and refuses it.
TEST_P(LiveCommands, SimSwitchEndsWithTheDevicesAnswer) {
    const ProgramRun sim = cli({"sim", "2", "--json"});
    if (GetParam() == 2) {
        ASSERT_EQ(sim.exitCode, 0) << sim.err;
        EXPECT_EQ(sim.out, "{\"ok\": true, \"sim\": 2}\n");
        EXPECT_TRUE(has(sim.err, "SIM #2 selected")) << sim.err;
    } else {
        EXPECT_EQ(sim.exitCode, 1) << sim.err;
        EXPECT_TRUE(has(sim.err, "error: The device refused the SIM switch")) << sim.err;
    }
    const ProgramRun usage = cli({"sim", "3"});
    EXPECT_EQ(usage.exitCode, 2) << usage.err;
}

INSTANTIATE_TEST_SUITE_P(Generations, LiveCommands, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::test
