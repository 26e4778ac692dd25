#pragma once
// The simulated relay program (ostrel-relaysim from the program folder) run by a test: started
// with its documented options (a test passes "--port 0"), its first line "listening on
// ADDR:PORT" read for the port, stopped with SIGTERM. outputOf runs it to its end for what it
// prints (--version, --list-devices). Header only: the program folder is known to each test
// program (OSTREL_PROGRAM_DIR; without it, the test program's own folder, where the build puts
// every test program beside the programs).
#include <limits.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace ostrel::test {

class RelaySimProcess {
public:
    // Only guards against a simulator that never prints its first line.
    static constexpr int kStartGuardMs = 10000;

    explicit RelaySimProcess(std::vector<std::string> args)
        : RelaySimProcess(std::move(args), true) {}
    ~RelaySimProcess() { stop(); }
    RelaySimProcess(const RelaySimProcess&) = delete;
    RelaySimProcess& operator=(const RelaySimProcess&) = delete;

    // Everything the program prints on standard output when run with args to its end.
    static std::string outputOf(std::vector<std::string> args) {
        RelaySimProcess run(std::move(args), false);
        std::string out;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(run.m_stdout, buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        run.waitForEnd();
        return out;
    }
    // The devices it serves with args, one "CODE PASSWORD GEN[ BEHAVIOUR]" line each.
    static std::string deviceList(std::vector<std::string> args) {
        args.push_back("--list-devices");
        return outputOf(std::move(args));
    }

    const std::string& firstLine() const { return m_firstLine; }
    int port() const { return m_port; }
    // "127.0.0.1:PORT", as the command line's --relay takes it.
    std::string relayAddress() const { return "127.0.0.1:" + std::to_string(m_port); }
    bool running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

    int stop() {
        if (m_pid <= 0) return -1;
        ::kill(m_pid, SIGTERM);
        return waitForEnd();
    }

private:
    RelaySimProcess(std::vector<std::string> args, bool readFirstLine) {
        int out[2];
        if (::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            args.insert(args.begin(), programFolder() + "/ostrel-relaysim");
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_stdout = out[0];
        if (!readFirstLine) return;
        m_firstLine = readLine();
        const std::size_t colon = m_firstLine.rfind(':');
        if (m_firstLine.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
            m_port = std::atoi(m_firstLine.c_str() + colon + 1);
    }

    static std::string programFolder() {
#ifdef OSTREL_PROGRAM_DIR
        return OSTREL_PROGRAM_DIR;
#else
        char path[PATH_MAX] = {};
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
        const std::string exe(path, n > 0 ? static_cast<std::size_t>(n) : 0);
        return exe.substr(0, exe.rfind('/'));
#endif
    }

    int waitForEnd() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        ::close(m_stdout);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string readLine() {
        std::string line;
        char c = 0;
        pollfd p{m_stdout, POLLIN, 0};
        while (::poll(&p, 1, kStartGuardMs) > 0 && ::read(m_stdout, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_firstLine;
    int m_port = 0;
};

}  // namespace ostrel::test
