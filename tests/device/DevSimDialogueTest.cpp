// Connecting to the simulated device program (ostrel-devsim), when it has been built: both
// generations, replies cut into small chunks, device log lines inside replies.
#include "device/link/ConnectionControl.h"
#include "device/link/DeviceLink.h"
#include "platform/LoopScheduler.h"
#include "platform/SerialPort.h"
#include "support/RecordingFeatures.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

namespace ostrel::test {
namespace {

// Runs connection and identification against the simulator program, started as a child process for
// each case. The test waits for the terminal path the child creates, writes it into init.ini as
// the chosen port and connects through the real link classes. The child answers in real time while
// the link's timers run on virtual time, and pump() brings the two together. If the program has
// not been built, the test is skipped.
const std::string kDevSim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";
constexpr int kRealTimeoutMs = 10000;

class DevSim {
public:
    explicit DevSim(std::vector<std::string> args) {
        m_pid = ::fork();
        if (m_pid == 0) {
            // Keeps the simulator's standard output out of the test output; its error stream stays
            // visible.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            // execv needs writable char pointers and a closing null entry. The pointers refer to
            // args, which the child owns as its own copy after the fork. If execv fails, _exit
            // ends the child without running the test program's exit handlers.
            std::vector<char*> argv{const_cast<char*>(kDevSim.c_str())};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(kDevSim.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~DevSim() {
        // A failed fork leaves -1 here, and kill(-1) would signal every process the user may
        // signal. For a real child, waitpid also collects it so that no zombie remains.
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid = -1;
};

struct Case {
    const char* name;
    std::vector<std::string> args;
    int version;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DevSimDialogue : public ::testing::TestWithParam<Case> {};

// Handles what the device sends and, whenever nothing is waiting, moves the virtual clock on by
// 10 ms, so a timer started after an answer fires however late the answer comes in real time.
bool pump(LoopScheduler& loop, const std::function<bool()>& done) {
    // The limit is in real time because the virtual clock runs ahead: 1000 idle passes of 10 ms
    // would use up 10000 virtual ms long before a slow child had answered.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kRealTimeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (!loop.processEvents(1)) loop.advance(10);
    }
    return true;
}

TEST_P(DevSimDialogue, ConnectsDetectsAndIdentifies) {
    if (!std::filesystem::exists(kDevSim)) GTEST_SKIP() << "ostrel-devsim is not built";
    const Case& c = GetParam();
    TempDir dir;
    const std::string link = dir.file("devsim-tty");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--password", "4711", "--link", link});
    // Declared before the loop, port and link, so it is destroyed after them and the device
    // outlives the connection.
    DevSim sim(args);
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    ASSERT_TRUE(loop.runUntil([&] { return std::filesystem::exists(link); }, kRealTimeoutMs));

    dir.write("init.ini", "[SERIAL]\r\nPort=9\r\nNode9=" + link + "\r\n[SYSTEM]\r\nAutoRead=0\r\n");
    dir.write("defaults.ini", "[DEFAULTS]\r\nPassword=6817\r\n");
    Settings settings(SettingsFiles{dir.file("p.ini"), dir.file("init.ini"), dir.file("g.ini"),
                                    dir.file("defaults.ini")});
    RecordingShell shell;
    RecordingFeatures hooks;
    FeatureSet features;
    hooks.registerWith(features);
    SerialPort serial(loop);
    DeviceLink deviceLink(loop, shell, settings, nullptr, features, serial);
    ConnectionControl control(deviceLink);
    // Must equal the --password argument. It differs from the default 6817, which is why the top
    // line is expected to be empty at the end.
    deviceLink.state().setDevicePassword("4711");

    ASSERT_TRUE(control.connect());
    ASSERT_TRUE(pump(loop, [&] { return deviceLink.state().version() != 0; }));
    EXPECT_EQ(deviceLink.state().version(), c.version);
    EXPECT_TRUE(pump(loop,
                     [&] {
                         return !deviceLink.identity().deviceId.empty() &&
                                deviceLink.state().job() == job::kNone;
                     }))
        << "console:\n"
        << shell.console;
    // Three characters of prefix and eight digits, as in QX-81AB12EF; the six-digit serial case is
    // held to the same length.
    EXPECT_EQ(deviceLink.identity().deviceId.size(), 11u) << deviceLink.identity().deviceId;
    EXPECT_EQ(deviceLink.identity().version.substr(0, 1), std::to_string(c.version));
    EXPECT_TRUE(shell.hasCall("device buttons on"));
    EXPECT_EQ(shell.topText, "");
    EXPECT_TRUE(shell.callsStartingWith("message").empty());
    control.disconnect();
}

// The case names become part of the test names, so they must be unique and contain no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Generations, DevSimDialogue,
    ::testing::Values(
        Case{"FirstGenerationInSmallChunks", {"--generation", "1", "--chunk", "5"}, 1},
        Case{"SecondGenerationWithLogLines",
             {"--generation", "2", "--log-lines", "--chunk", "7"},
             2},
        Case{"SecondGenerationSixDigitSerial", {"--generation", "2", "--serial", "6"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
