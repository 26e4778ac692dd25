// ostrel-devsim --make-firmware as a user runs it: the file it writes passes the tool's firmware
// checks and goes through a whole upgrade of a simulated device with ostrel-cli (over the
// console, and for the second generation also onto the device drive), after which the device
// reports the image's firmware.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

using ostrel::test::TempDir;

namespace {

const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";
const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
// Only guard against a hang; nothing here measures speed.
constexpr auto kLinkWait = std::chrono::seconds(10);
constexpr const char* kPassword = "4321";

struct CommandRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

CommandRun runCommand(const std::string& command) {
    CommandRun r;
    FILE* pipe = ::popen((command + " 2>&1 </dev/null").c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The simulated device, running until the object goes away.
class Device {
public:
    explicit Device(std::vector<std::string> args) {
        args.insert(args.begin(), kDevsim);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Device() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

private:
    pid_t m_pid = -1;
};

bool waitForLink(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + kLinkWait;
    while (!std::filesystem::is_symlink(path)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct UpgradeCase {
    const char* name;
    int generation;
    bool drive;  // second generation: the file goes onto the device drive ([FW] CopyV2=1)
    const char* firmware;
};

const UpgradeCase kCases[] = {
    {"Gen1OverTheConsole", 1, false, "OSTREL 1.24 P701"},
    {"Gen2OverTheConsole", 2, false, "OSTREL 2.06 PA10"},
    {"Gen2OntoTheDrive", 2, true, "OSTREL 2.06 PA10"},
};

void PrintTo(const UpgradeCase& c, std::ostream* os) {
    *os << c.name;
}

class DevSimMakeFirmwareTest : public ::testing::TestWithParam<UpgradeCase> {
protected:
    // ostrel-cli on the device, with its own documents folder.
    CommandRun cli(const std::string& arguments) {
        return runCommand("HOME=" + dir.str() + " " + kCli + " --documents " +
                          dir.file("Documents") + " --timeout 30 --port " + dir.file("device") +
                          " --password " + kPassword + " " + arguments);
    }
    TempDir dir;
};

TEST_P(DevSimMakeFirmwareTest, TheImageUpgradesTheSimulatedDevice) {
    const UpgradeCase& c = GetParam();
    const std::string image = dir.file("made.xtf");
    const CommandRun made =
        runCommand(kDevsim + " --make-firmware " + std::to_string(c.generation) + " " + image);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_EQ(made.output.rfind(image + ": " + c.firmware + ", ", 0), 0u) << made.output;

    Device device({"--generation", std::to_string(c.generation), "--link", dir.file("device"),
                   "--password", kPassword, "--config", dir.file("devsim.ini"), "--reset-delay",
                   "300", "--drive", dir.file("drive"), "--disk-root", dir.file("root")});
    ASSERT_TRUE(waitForLink(dir.file("device")));
    // The first run makes the working directory; its init.ini then says how the file goes over.
    ASSERT_EQ(cli("identify").exitCode, 0);
    std::ofstream(dir.file("Documents/OSTREL/init.ini"), std::ios::app)
        << "[FW]\r\nCopyV2=" << (c.drive ? 1 : 0) << "\r\nDriveRoot=" << dir.file("root") << "\r\n";

    const CommandRun upgrade = cli("upgrade " + image + " --yes");
    ASSERT_EQ(upgrade.exitCode, 0) << upgrade.output;
    EXPECT_NE(upgrade.output.find("Firmware upgrade is successful"), std::string::npos)
        << upgrade.output;
    const CommandRun identify = cli("identify");
    EXPECT_NE(identify.output.find(std::string("firmware: ") + c.firmware + "\n"),
              std::string::npos)
        << identify.output;
}

INSTANTIATE_TEST_SUITE_P(Ways, DevSimMakeFirmwareTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DevSimMakeFirmware, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
    TempDir dir;
    const std::string image = dir.file("no-such-folder/made.xtf");
    const CommandRun r = runCommand(kDevsim + " --make-firmware 2 " + image);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("ostrel-devsim: cannot write " + image), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(image));
    EXPECT_EQ(runCommand(kDevsim + " --make-firmware 3 " + dir.file("x.xtf")).exitCode, 2);
}

}  // namespace
