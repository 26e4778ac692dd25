// The tool's command line against the simulated relay's fleet devices: each behaviour ends the
// way the relay's documentation says the tool takes it (a silent device by the tool's own
// time-out), and a padded configuration reads into the same parameters as the plain one.
#include "support/RelaySimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace ostrel::relaysim {
namespace {

using ostrel::test::RelaySimProcess;
using ostrel::test::TempDir;

struct CliRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ostrel-cli --cloud CODE through the relay, in a home of its own; its own --timeout ends it.
CliRun runCli(const TempDir& home, const RelaySimProcess& relay, const std::string& code,
              std::vector<std::string> command) {
    std::vector<std::string> args = {std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli",
                                     "--documents",
                                     home.file("Documents"),
                                     "--timeout",
                                     "2",
                                     "--cloud",
                                     code,
                                     "--relay",
                                     relay.relayAddress(),
                                     "--password",
                                     "1357"};
    args.insert(args.end(), command.begin(), command.end());
    const std::string outputFile = home.file("cli-output");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        const std::string homeVariable = "HOME=" + home.str();
        ::putenv(const_cast<char*>(homeVariable.c_str()));
        ::putenv(const_cast<char*>("TZ=UTC"));
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText(outputFile)};
}

// A client that connects and says nothing: it holds one of the client's sessions.
class SilentClient {
public:
    explicit SilentClient(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<std::uint16_t>(port));
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    }
    ~SilentClient() { ::close(m_fd); }
    SilentClient(const SilentClient&) = delete;
    SilentClient& operator=(const SilentClient&) = delete;
    bool connected = false;

private:
    int m_fd = -1;
};

const std::string kDevices =
    "5A0E93EC,password=1357\n"
    "7B03E56D,password=1357,refuse-login\n"
    "810012,password=1357,fail-upload\n"
    "810013,password=1357,offline\n"
    "810014,password=1357,silent\n";

TEST(RelaySimTool, EachFleetBehaviourEndsAsTheToolTakesIt) {
    TempDir dir;
    const std::string devices = dir.file("devices");
    std::ofstream(devices) << kDevices;
    RelaySimProcess relay({"--port", "0", "--devices", devices, "--config-size", "30720",
                           "--delay-ms", "2", "--reset-delay", "100"});
    ASSERT_GT(relay.port(), 0) << relay.firstLine();
    struct Case {
        const char* code;
        int exitCode;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"5A0E93EC", 0, "Read device is successful"}, {"7B03E56D", 1, "Wrong device password!"},
        {"810012", 1, "Failed to read device"},       {"810013", 1, "The device is offline!"},
        {"810014", 1, "Timed out waiting"},  // a hanging device: the tool's time-out ends it
    };
    for (const Case& c : cases) {
        TempDir home;
        const CliRun run = runCli(home, relay, c.code, {"read"});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.code << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.code << "\n" << run.output;
    }
}

TEST(RelaySimTool, BeyondTheSessionLimitTheDeviceCannotConnect) {
    RelaySimProcess relay(
        {"--port", "0", "--device", "5A0E93EC,password=1357", "--max-sessions", "1"});
    ASSERT_GT(relay.port(), 0) << relay.firstLine();
    // connect() returns once the relay's system has queued the connection: it is the first.
    SilentClient holder(relay.port());
    ASSERT_TRUE(holder.connected);
    TempDir home;
    const CliRun refused = runCli(home, relay, "5A0E93EC", {"identify"});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("Unable to connect device to server!"), std::string::npos)
        << refused.output;
}

TEST(RelaySimTool, APaddedConfigurationReadsLikeThePlainOne) {
    std::string plainTexts[2];
    for (int padded = 0; padded < 2; ++padded) {
        RelaySimProcess relay({"--port", "0", "--device", "5A0E93EC,password=1357", "--config-size",
                               padded ? "30720" : "0"});
        ASSERT_GT(relay.port(), 0) << relay.firstLine();
        TempDir home;
        const CliRun run = runCli(home, relay, "5A0E93EC", {"read", "--plain", home.file("c.ini")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        plainTexts[padded] = fileText(home.file("c.ini"));
    }
    EXPECT_FALSE(plainTexts[0].empty());
    EXPECT_EQ(plainTexts[1], plainTexts[0]);
}

}  // namespace
}  // namespace ostrel::relaysim
