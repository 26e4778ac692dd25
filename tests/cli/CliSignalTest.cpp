// SIGINT and SIGTERM while ostrel-cli read or write waits on ostrel-devsim: the simulated
// device is made to swallow the answer to one command (drop:N), so the signal always lands at
// that known point of the dialogue. The job is stopped as the window's Cancel stops it, the
// device is left out of configuration mode (a stopped write resets it), the exit status is
// 128 + the signal and the last line on standard error says what happened.
#include "ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <csignal>

namespace ostrel::test {
namespace {

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";
constexpr const char* kPassword = "4321";

// What the device answers to one command typed at its console, up to its prompt.
std::string askDevice(const std::string& node, const std::string& command) {
    const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return "cannot open " + node;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    const std::string line = command + "\r\n";
    std::string answer;
    if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answer.find("qx:>\r\n") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

struct SignalCase {
    const char* name;
    int signal;
    const char* command;  // read or write
    int droppedAnswer;    // the device's command count whose answer never comes
    const char* waitFor;  // a line ostrel-cli prints once that command is out ...
    int waitCount;        // ... for the waitCount-th time
    const char* outcome;  // the last line on standard error
};

// Command lines the device counts: "status" 1, the identification "config" 2, "ident" 3,
// "exit" 4; a read logs in (5) and asks for the frame (6), shown as "Reading device..."; a write
// loads its file ("File loaded"), logs in (5), identifies (6), reads the frame (7, stored with a
// second "File loaded") and sends its first "set" line (8) in the same step.
const SignalCase kCases[] = {
    {"ReadStoppedBySigint", SIGINT, "read", 6, "Reading device...", 1,
     "ostrel-cli: stopped by SIGINT: the read was stopped (nothing was stored) and the device "
     "left configuration mode\n"},
    {"ReadStoppedBySigterm", SIGTERM, "read", 6, "Reading device...", 1,
     "ostrel-cli: stopped by SIGTERM: the read was stopped (nothing was stored) and the device "
     "left configuration mode\n"},
    {"WriteStoppedBySigint", SIGINT, "write", 8, "File loaded", 2,
     "ostrel-cli: stopped by SIGINT: the write was stopped and the device was reset\n"},
    {"WriteStoppedBySigterm", SIGTERM, "write", 8, "File loaded", 2,
     "ostrel-cli: stopped by SIGTERM: the write was stopped and the device was reset\n"},
};

class CliSignalTest : public ::testing::TestWithParam<SignalCase> {
protected:
    void startDevice(const std::vector<std::string>& extra) {
        std::vector<std::string> args{
            "--generation",  "2",       "--link",   link,
            "--password",    kPassword, "--config", dir.file("devsim.ini"),
            "--reset-delay", "300"};
        args.insert(args.end(), extra.begin(), extra.end());
        device = std::make_unique<BackgroundProgram>(kDevsim, args, deviceOutput);
        ASSERT_TRUE(device->started());
        ASSERT_TRUE(waitForPath(link)) << TempDir::read(deviceOutput);
    }
    std::vector<std::string> cliArgs(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "120",
                                   "--port", link, "--password", kPassword});
        return args;
    }
    // A configuration file with three values other than the device's: three "set" lines.
    std::string changedFile() {
        const ProgramRun read =
            runProgram(kCli, cliArgs({"read", "--plain", dir.file("read.ini")}), {}, dir.str());
        EXPECT_EQ(read.exitCode, 0) << read.err;
        std::string text = TempDir::read(dir.file("read.ini"));
        const std::pair<const char*, const char*> changes[] = {
            {"\r\nname=OSTREL\r\n", "\r\nname=SIGNAL\r\n"},
            {"\r\nac_delay=5\r\n", "\r\nac_delay=7\r\n"},
            {"\r\nmtu=1500\r\n", "\r\nmtu=1400\r\n"}};
        for (const auto& [from, to] : changes) {
            const std::size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, std::string(from).size(), to);
        }
        const std::string qxf = dir.file("changed.qxf");
        const ProgramRun encode = runProgram(kCli,
                                             {"--documents", dir.file("Documents"), "qxf", "encode",
                                              dir.write("changed.ini", text), "-o", qxf},
                                             {}, dir.str());
        EXPECT_EQ(encode.exitCode, 0) << encode.err;
        return qxf;
    }

    TempDir dir;
    const std::string link = dir.file("device");
    const std::string deviceOutput = dir.file("devsim.out");
    std::unique_ptr<BackgroundProgram> device;
};

TEST_P(CliSignalTest, StopsTheJobAndLeavesTheDeviceOutOfConfigurationMode) {
    const SignalCase& c = GetParam();
    const bool write = std::string(c.command) == "write";
    std::string file;
    if (write) {
        startDevice({});
        file = changedFile();
        device.reset();  // the same stored configuration, now with the fault
    }
    startDevice({"--fault", "drop:" + std::to_string(c.droppedAnswer)});

    std::vector<std::string> args{c.command};
    if (write) args.insert(args.end(), {file, "--yes"});
    const std::string output = dir.file("cli.out");
    BackgroundProgram cli(kCli, cliArgs(args), output);
    ASSERT_TRUE(cli.started());
    ASSERT_TRUE(waitForText(output, c.waitFor, c.waitCount)) << TempDir::read(output);
    ASSERT_TRUE(cli.signal(c.signal));
    EXPECT_EQ(cli.waitForExit(), 128 + c.signal) << TempDir::read(output);

    const std::string err = TempDir::read(output);
    ASSERT_GE(err.size(), std::string(c.outcome).size()) << err;
    EXPECT_EQ(err.substr(err.size() - std::string(c.outcome).size()), c.outcome) << err;
    if (write) {
        // The reset: the device's terminal went away and came back (a second path printed).
        EXPECT_TRUE(waitForText(deviceOutput, "\n", 2)) << TempDir::read(deviceOutput);
        EXPECT_TRUE(waitForPath(link));
        EXPECT_EQ(TempDir::read(dir.file("devsim.ini")).find("name=SIGNAL"), std::string::npos)
            << "the stopped write was stored";
    }
    // Out of configuration mode: a configuration command is refused.
    EXPECT_NE(askDevice(link, "getconfig").find("USER MODE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ostrel::test
