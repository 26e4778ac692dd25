// The real ostrel-devsim program on a real pseudo-terminal: it prints the terminal's path,
// answers on it, keeps its configuration file, and comes back on a new terminal after a reset.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

using ostrel::test::TempDir;

namespace {

// Only guards against a hang; nothing here measures speed.
constexpr int kGuardMs = 10000;

// Runs the program as a child with its standard output on a pipe. The destructor stops it, so a
// test that leaves early through a failed ASSERT does not leave the process running.
class DevSimProcess {
public:
    explicit DevSimProcess(const std::vector<std::string>& args) {
        int out[2];
        if (::pipe(out) != 0) return;
        m_pid = ::fork();
        // The child makes the pipe its standard output and becomes the program. If execv returns
        // at all it has failed, and _exit ends the child without running the test program's own
        // exit handlers.
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<std::string> all = {std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim"};
            all.insert(all.end(), args.begin(), args.end());
            // These pointers lead into the strings of "all", which must not change before execv.
            // The null pointer marks the end of the list.
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // Only the read end is kept. With the write end still open here, read() would not report
        // the end when the child exits.
        m_stdout = out[0];
    }
    ~DevSimProcess() { stop(); }

    // The next line the program prints, or empty on time-out or end.
    std::string readLine() {
        // One read may bring part of a line or several lines. What follows the first line end
        // stays in m_pending for the next call.
        while (m_pending.find('\n') == std::string::npos) {
            pollfd p{m_stdout, POLLIN, 0};
            if (::poll(&p, 1, kGuardMs) <= 0) return {};
            char buffer[256];
            const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
            if (n <= 0) return {};
            m_pending.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t eol = m_pending.find('\n');
        std::string line = m_pending.substr(0, eol);
        m_pending.erase(0, eol + 1);
        return line;
    }

    // Returns the exit code, or -1 if a signal ended the program or it was stopped before. A
    // result of 0 therefore means that the program handled SIGTERM and exited by itself. Clearing
    // m_pid makes the destructor's later call do nothing.
    int stop() {
        if (m_pid <= 0) return -1;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        ::close(m_stdout);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_pending;
};

int openPort(const std::string& path) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the tests. Raw
    // mode, set below, turns off echo and line-end translation, which would change the bytes being
    // compared.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return fd;
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(fd, TCSANOW, &settings);
    return fd;
}

// Sends a command and collects the answer up to and including the marker.
std::string ask(int fd, const std::string& command, const std::string& marker) {
    if (::write(fd, command.data(), command.size()) != static_cast<ssize_t>(command.size()))
        return {};
    std::string answer;
    // The whole answer is searched each time because the marker can be split between two reads. On
    // a time-out the part received so far is returned, so a failed check can show it.
    while (answer.find(marker) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kGuardMs) <= 0) break;
        char buffer[1024];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    return answer;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DevSimProgramTest, SecondGenerationAnswersKeepsItsFileAndComesBackAfterReset) {
    TempDir dir;
    const std::string link = dir.file("device");
    const std::string config = dir.file("device.ini");
    DevSimProcess sim({"--generation", "2", "--password", "test", "--link", link, "--config",
                       config, "--chunk", "64", "--reset-delay", "100"});
    const std::string path = sim.readLine();
    ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), path);

    const int fd = openPort(link);
    ASSERT_GE(fd, 0);
    const std::string banner = ask(fd, "status\r\n", "qx:>\r\n");
    EXPECT_NE(banner.find("- GENERAL STATUS -"), std::string::npos) << banner;
    // The word after "config" is the password given on the command line.
    EXPECT_EQ(ask(fd, "config test\r\n", "qx:>\r\n"), "CONFIG MODE\r\nqx:>\r\n");
    EXPECT_EQ(ask(fd, "set [eth] ip 10.9.8.7\r\n", "qx:>\r\n"), "qx:>\r\n");
    EXPECT_EQ(ask(fd, "applyconfig\r\n", "qx:>\r\n"), "Config written\r\nqx:>\r\n");
    EXPECT_NE(fileText(config).find("ip=10.9.8.7\r\n"), std::string::npos);

    // Reset: the terminal goes away and a new one takes its place behind the link.
    ASSERT_EQ(::write(fd, "reset\r\n", 7), 7);
    // Waits until the program has announced the new terminal; only then is the link read again.
    const std::string newPath = sim.readLine();
    ASSERT_TRUE(newPath.starts_with("/dev/pts/")) << newPath;
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, kGuardMs), 1);
    // poll() reports these two events without being asked for them. They show that the far end of
    // the old terminal is closed.
    EXPECT_NE(p.revents & (POLLHUP | POLLERR), 0);
    ::close(fd);
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), newPath);

    const int again = openPort(link);
    ASSERT_GE(again, 0);
    ask(again, "config test\r\n", "qx:>\r\n");
    // The marker includes "[END]", so the whole configuration is collected. The address set before
    // the reset has to be in it.
    const std::string frame = ask(again, "getconfig\r\n", "[END]\r\nqx:>\r\n");
    EXPECT_NE(frame.find("ip=10.9.8.7\r\n"), std::string::npos) << frame;
    ::close(again);

    EXPECT_EQ(sim.stop(), 0);
    // A normal exit also removes the link.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

// The stream closes on return, so the text is in the file before the test goes on to wait for its
// effect.
void append(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

TEST(DevSimProgramTest, ControlFileSetsTheStartingStateAndSendsWhatIsAppended) {
    TempDir dir;
    const std::string controlFile = dir.file("control");
    append(controlFile, "pwr 11.0 fail\nhbt\n");  // before the start: state only, nobody listens
    DevSimProcess sim({"--generation", "2", "--password", "test", "--control", controlFile,
                       "--fault", "stray-status:netstat"});
    const std::string path = sim.readLine();
    ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
    const int fd = openPort(path);
    ASSERT_GE(fd, 0);
    const std::string banner = ask(fd, "status\r\n", "qx:>\r\n");
    EXPECT_TRUE(banner.starts_with("\r\n------------ GENERAL STATUS")) << banner;
    // The voltage and the failed state come from the line written before the start.
    EXPECT_NE(banner.find("Power             :  FAIL (11.0V)\r\n"), std::string::npos) << banner;

    append(controlFile, "pwr 11.8\nevt 1130 1 4\nTOOL>PTH|0---\n");
    // The empty command sends nothing, so this only listens. The last appended line serves as the
    // marker, which shows that the lines before it have been sent.
    const std::string lines = ask(fd, "", "TOOL>PTH|0---\r\n");
    // The event's 1 and 4 come out padded, as 01 and 004.
    EXPECT_TRUE(lines.starts_with("TOOL>PWR|11.8\r\nTOOL>EVT|000006 03 CID: 1130 01 004 "))
        << lines;
    EXPECT_TRUE(lines.ends_with("\r\nTOOL>PTH|0---\r\n")) << lines;

    // The stray status answer comes after the reply (the banner ends with a rule).
    EXPECT_EQ(ask(fd, "config test\r\n", "qx:>\r\n"), "CONFIG MODE\r\nqx:>\r\n");
    // The bare prompt would match too early: it already follows the netstat reply, and the stray
    // status block comes after that.
    const std::string replies = ask(fd, "netstat\r\n", "--------\r\nqx:>\r\n");
    EXPECT_TRUE(replies.starts_with("Link: 1\r\nNet: 1\r\nqx:>\r\n\r\n------------ GENERAL"))
        << replies;
    ::close(fd);
    EXPECT_EQ(sim.stop(), 0);
}

TEST(DevSimProgramTest, FirstGenerationStatusBlock) {
    DevSimProcess sim({"--generation", "1", "--password", "test"});
    const std::string path = sim.readLine();
    ASSERT_FALSE(path.empty());
    const int fd = openPort(path);
    ASSERT_GE(fd, 0);
    // This generation is recognised by its closing rule, not by the prompt used above.
    const std::string block = ask(fd, "status\r\n", "-------- Status End --------\r\n");
    EXPECT_NE(block.find("-------- Status Information --------\r\n"), std::string::npos) << block;
    ::close(fd);
}

}  // namespace
