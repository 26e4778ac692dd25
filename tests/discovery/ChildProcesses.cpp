/*
 * Starts programs with fork and exec, either waiting for the end and collecting the outputs or
 * leaving the program running until its owner object is destroyed. In both cases the child first
 * points its standard streams at files, then changes directory if asked, and then replaces itself
 * with the program. An exit code of 126 means the directory could not be entered and 127 that the
 * program could not be started. The two polling functions let a test wait until a background
 * program has written a text or made a file.
 */
#include "ChildProcesses.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace ostrel::scout::test {
namespace {

// The descriptor is duplicated onto the target and then closed, so the program started later sees
// just the standard stream. If the file can't be opened, the stream stays as inherited.
void redirect(int target, const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd >= 0) {
        ::dup2(fd, target);
        ::close(fd);
    }
}

// execvp wants writable, null-terminated pointers, so they point into a local copy that lives
// until the call. It returns only on failure; _exit then ends the child without running the exit
// handlers or flushing the buffers it inherited from the test program.
[[noreturn]] void exec(const std::vector<std::string>& argv) {
    std::vector<std::string> keep = argv;
    std::vector<char*> args;
    for (std::string& s : keep) args.push_back(s.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// A wait interrupted by a signal is repeated. The result is -1 when the wait fails or the child
// was ended by a signal.
int waitExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

CommandRun runCommand(const std::vector<std::string>& argv, const std::string& cwd) {
    // The directory must outlive the reads below. With files instead of pipes, a child that writes
    // a lot can't block while the parent is still waiting for its end.
    ostrel::test::TempDir outputs;
    const std::string out = outputs.file("out"), err = outputs.file("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The streams are redirected before the directory changes, so a relative output path is
        // taken from the test's own directory.
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        redirect(STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(STDERR_FILENO, err, O_WRONLY | O_CREAT | O_TRUNC);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        exec(argv);
    }
    CommandRun run;
    if (pid < 0) return run;
    run.exitCode = waitExit(pid);
    run.out = ostrel::test::TempDir::read(out);
    run.err = ostrel::test::TempDir::read(err);
    return run;
}

BackgroundCommand::BackgroundCommand(const std::vector<std::string>& argv,
                                     const std::string& outputFile, const std::string& cwd) {
    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        // Both streams open the same file separately, each with its own offset. Append mode puts
        // each write at the current end, so they don't overwrite each other.
        redirect(STDOUT_FILENO, outputFile, O_WRONLY | O_CREAT | O_APPEND);
        redirect(STDERR_FILENO, outputFile, O_WRONLY | O_CREAT | O_APPEND);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        exec(argv);
    }
}

// With WNOHANG, waitpid returns 0 while the child runs. Once the child is collected, its number
// may be reused by the system, so it is forgotten here and the destructor signals nobody.
bool BackgroundCommand::isRunning() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_pid = -1;
    return false;
}

BackgroundCommand::~BackgroundCommand() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    // Waiting after the signal leaves no zombie and ensures the program has gone when the
    // destructor returns.
    waitExit(m_pid);
}

bool waitForText(const std::string& file, const std::string& text) {
    // 200 rounds of 50 ms give the ten seconds. The file is read afresh in each round, as it may
    // still be growing.
    for (int i = 0; i < 200; ++i) {
        if (ostrel::test::TempDir::read(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool waitForPath(const std::string& path) {
    for (int i = 0; i < 200; ++i) {
        // With the error code overload, a path that can't be examined counts as not there yet
        // instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace ostrel::scout::test
