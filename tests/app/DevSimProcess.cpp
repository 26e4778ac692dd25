/*
 * Runs the simulator as a child process whose standard output comes back through a pipe, and
 * counts the lines it prints. Starting spawns the child, keeps its pid and the read end, then
 * waits for the first line. Each count first drains the pipe into a growing buffer, and waiting
 * repeats that until a deadline. Stopping resets pid and descriptor to -1, so it can be repeated.
 */
#include "DevSimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

extern char** environ;

namespace ostrel::test {

DevSimProcess::~DevSimProcess() {
    stop();
}

bool DevSimProcess::start(const std::vector<std::string>& args, int timeoutMs) {
    const std::string program = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; only the copy made by adddup2 survives
    // as its stdout.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of "all", which must stay unchanged until the spawn.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        m_pid = -1;
        ::close(pipeFds[0]);
        return false;
    }
    m_stdout = pipeFds[0];
    ::fcntl(m_stdout, F_SETFL, ::fcntl(m_stdout, F_GETFL) | O_NONBLOCK);
    // On a timeout the child keeps running until stop() or the destructor.
    return waitForPaths(1, timeoutMs);
}

void DevSimProcess::stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (m_stdout >= 0) {
        ::close(m_stdout);
        m_stdout = -1;
    }
}

void DevSimProcess::readOutput() {
    if (m_stdout < 0) return;
    char buffer[1024];
    // Reads until the non-blocking pipe is empty or closed; only an interrupted read is retried.
    for (;;) {
        const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
        if (n > 0) {
            m_output.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

int DevSimProcess::pathsPrinted() {
    readOutput();
    // A path counts once its newline has arrived.
    return static_cast<int>(std::count(m_output.begin(), m_output.end(), '\n'));
}

bool DevSimProcess::waitForPaths(int count, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pathsPrinted() < count) {
        if (std::chrono::steady_clock::now() >= deadline || m_stdout < 0) return false;
        pollfd watch{m_stdout, POLLIN, 0};
        ::poll(&watch, 1, 20);
    }
    return true;
}

}  // namespace ostrel::test
