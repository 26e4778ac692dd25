// SIGINT and SIGTERM while ostrel-cli read, write or upgrade waits on ostrel-devsim: the
// simulated device is made to swallow the answer to one command (drop:N), so the signal always
// lands at that known point of the dialogue. The job is stopped as the window's Cancel stops
// it, the device is left out of configuration mode (a stopped write or upgrade resets it), the
// exit status is 128 + the signal and the last line on standard error says what happened.
#include "ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <utility>

namespace ostrel::test {
namespace {

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";
constexpr const char* kPassword = "4321";

// What the device answers to one command typed at its console, up to the expected text.
std::string askDevice(const std::string& node, const std::string& command,
                      const std::string& expected) {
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
        while (answer.find(expected) == std::string::npos &&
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
    int generation;
    const char* command;  // read, write or upgrade
    int droppedAnswer;    // the device's command count whose answer never comes
    const char* waitFor;  // a line ostrel-cli prints once that command is out ...
    int waitCount;        // ... for the waitCount-th time
    const char* outcome;  // the end of the last line on standard error
};

// Command lines the device counts: "status" 1, the identification "config" 2, "ident" 3,
// "exit" 4. A read logs in (5) and asks for the frame (6), shown as "Reading device...". A
// write loads its file ("File loaded"), logs in (5), identifies (6), reads the frame (7, stored
// with a second "File loaded") and sends its first "set" line (8) in the same step. A
// first-generation upgrade logs in (5), identifies (6), formats (7), starts the download (8)
// and sends blocks from 9 on; the third block's answer shows 14%.
const SignalCase kCases[] = {
    {"ReadStoppedBySigint", SIGINT, 2, "read", 6, "Reading device...", 1,
     "the read was stopped (nothing was stored) and the device left configuration mode\n"},
    {"ReadStoppedBySigterm", SIGTERM, 2, "read", 6, "Reading device...", 1,
     "the read was stopped (nothing was stored) and the device left configuration mode\n"},
    {"WriteStoppedBySigint", SIGINT, 2, "write", 8, "File loaded", 2,
     "the write was stopped and the device was reset\n"},
    {"WriteStoppedBySigterm", SIGTERM, 2, "write", 8, "File loaded", 2,
     "the write was stopped and the device was reset\n"},
    {"FirstGenerationReadStoppedBySigint", SIGINT, 1, "read", 7, "Reading device...", 1,
     "the read was stopped (nothing was stored) and the device left configuration mode\n"},
    {"UpgradeStoppedBySigint", SIGINT, 1, "upgrade", 12, "[2/3] Copy firmware file 14%", 1,
     "the upgrade was stopped and the device was reset\n"},
};

class CliSignalTest : public ::testing::TestWithParam<SignalCase> {
protected:
    void startDevice(int generation, const std::vector<std::string>& extra) {
        std::vector<std::string> args{"--generation",  std::to_string(generation),
                                      "--link",        link,
                                      "--password",    kPassword,
                                      "--config",      dir.file("devsim.ini"),
                                      "--reset-delay", "300"};
        args.insert(args.end(), extra.begin(), extra.end());
        device = std::make_unique<BackgroundProgram>(kDevsim, args, deviceOutput);
        ASSERT_TRUE(device->started());
        ASSERT_TRUE(waitForPath(link)) << TempDir::read(deviceOutput);
    }
    std::vector<std::string> cliArgs(std::vector<std::string> args) const {
        // --verbose: the lines that tell how far the command got are the engine's steps.
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "120",
                                   "--port", link, "--password", kPassword, "--verbose"});
        return args;
    }
    // A configuration file with three values other than the device's.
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
        std::string qxf = dir.file("changed.qxf");
        const ProgramRun encode = runProgram(kCli,
                                             {"--documents", dir.file("Documents"), "qxf", "encode",
                                              dir.write("changed.ini", text), "-o", qxf},
                                             {}, dir.str());
        EXPECT_EQ(encode.exitCode, 0) << encode.err;
        return qxf;
    }
    std::string firmwareFile() const {
        std::string firmware = "OSTREL_1.24_P701 signal test\r\n";
        for (int i = 0; i < 5000; ++i) firmware += static_cast<char>(i % 256);
        return dir.write("fw.xtf", firmware);
    }

    TempDir dir;
    const std::string link = dir.file("device");
    const std::string deviceOutput = dir.file("devsim.out");
    std::unique_ptr<BackgroundProgram> device;
};

TEST_P(CliSignalTest, StopsTheJobAndLeavesTheDeviceOutOfConfigurationMode) {
    const SignalCase& c = GetParam();
    const std::string command = c.command;
    std::vector<std::string> args{command};
    if (command == "write") {
        startDevice(c.generation, {});
        args.insert(args.end(), {changedFile(), "--yes"});
        device.reset();  // the same stored configuration, now with the fault
    } else if (command == "upgrade") {
        args.insert(args.end(), {firmwareFile(), "--yes"});
    }
    startDevice(c.generation, {"--fault", "drop:" + std::to_string(c.droppedAnswer)});

    const std::string output = dir.file("cli.out");
    BackgroundProgram cli(kCli, cliArgs(args), output);
    ASSERT_TRUE(cli.started());
    ASSERT_TRUE(waitForText(output, c.waitFor, c.waitCount)) << TempDir::read(output);
    ASSERT_TRUE(cli.signal(c.signal));
    EXPECT_EQ(cli.waitForExit(), 128 + c.signal) << TempDir::read(output);

    const std::string err = TempDir::read(output);
    const std::string last = std::string("error: stopped by ") +
                             (c.signal == SIGINT ? "SIGINT" : "SIGTERM") + ": " + c.outcome;
    ASSERT_GE(err.size(), last.size()) << err;
    EXPECT_EQ(err.substr(err.size() - last.size()), last) << err;
    if (command != "read") {
        // The reset: the device's terminal went away and came back (a second path printed).
        EXPECT_TRUE(waitForText(deviceOutput, "\n", 2)) << TempDir::read(deviceOutput);
        EXPECT_TRUE(waitForPath(link));
    }
    // Out of configuration mode: a configuration command is refused.
    const char* refused = c.generation == 1 ? "?unknown command" : "USER MODE";
    EXPECT_NE(askDevice(link, "getconfig", refused).find(refused), std::string::npos);
    if (command == "write") {
        EXPECT_EQ(TempDir::read(dir.file("devsim.ini")).find("name=SIGNAL"), std::string::npos)
            << "the stopped write was stored";
    }
    if (command == "upgrade") {
        const ProgramRun id = runProgram(kCli, cliArgs({"identify"}), {}, dir.str());
        EXPECT_EQ(id.exitCode, 0) << id.err;
        EXPECT_EQ(id.out.find("1.24"), std::string::npos) << "the stopped upgrade was installed";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ostrel::test
