/*
 * Starts programs with fork and execv, sends their outputs to files and reports how they ended. A
 * foreground run blocks until the child is reaped and then reads both files back, while a
 * background object keeps the process id, which signalling, waiting and destruction share. A
 * process id of zero or below means there is nothing to signal or wait for. The polling functions
 * let a test wait for what a background program writes or creates before it goes on.
 */
#include "ChildProcess.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace ostrel::test {
namespace {

// The returned pointers lead into the strings of keep, so keep must outlive them and stay
// unchanged. It is filled completely first, because growing the vector later could move the
// strings.
std::vector<char*> argvOf(const std::string& program, const std::vector<std::string>& args,
                          std::vector<std::string>& keep) {
    keep.clear();
    keep.push_back(program);
    keep.insert(keep.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : keep) argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

void redirect(int target, const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd >= 0) {
        ::dup2(fd, target);
        ::close(fd);
    }
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, const std::string& outputDir) {
    const std::string outPath = outputDir + "/stdout.txt";
    const std::string errPath = outputDir + "/stderr.txt";
    std::vector<std::string> keep;
    std::vector<char*> argv = argvOf(program, args, keep);
    const pid_t pid = ::fork();
    // The child's putenv stores the pointer itself, which stays valid until execv replaces the
    // process. If execv fails, _exit ends the child with 127 without running the exit handlers
    // copied from the test, and the caller sees exit code 127.
    if (pid == 0) {
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        redirect(STDOUT_FILENO, outPath, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(STDERR_FILENO, errPath, O_WRONLY | O_CREAT | O_TRUNC);
        for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    // A failed fork or a child ended by a signal leaves exitCode at -1. The files are read only
    // after this wait, when the child has finished writing.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.out = TempDir::read(outPath);
    run.err = TempDir::read(errPath);
    return run;
}

BackgroundProgram::BackgroundProgram(const std::string& program,
                                     const std::vector<std::string>& args,
                                     const std::string& outputFile,
                                     const std::vector<std::string>& environment) {
    std::vector<std::string> keep;
    std::vector<char*> argv = argvOf(program, args, keep);
    // The constructor does not wait, so started() tells only that the fork worked; a program that
    // could not be executed shows up as 127 from waitForExit().
    m_pid = ::fork();
    if (m_pid == 0) {
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        redirect(STDOUT_FILENO, outputFile, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(STDERR_FILENO, outputFile, O_WRONLY | O_CREAT | O_APPEND);
        for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

BackgroundProgram::~BackgroundProgram() {
    // The check matters: kill with -1 would signal every process the user may reach, and with 0
    // the test's own group. After SIGTERM the wait blocks until the child has ended, so none is
    // left as a zombie.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

bool BackgroundProgram::signal(int number) {
    return m_pid > 0 && ::kill(m_pid, number) == 0;
}

int BackgroundProgram::waitForExit() {
    if (m_pid <= 0) return -1;
    int status = 0;
    const bool waited = ::waitpid(m_pid, &status, 0) == m_pid;
    // The child is reaped, so its number may be given to another process; clearing it keeps
    // signal() and the destructor from reaching that one.
    m_pid = -1;
    return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool waitForText(const std::string& path, const std::string& text, int count) {
    for (int i = 0; i < 600; ++i) {
        const std::string contents = TempDir::read(path);
        int found = 0;
        // The search resumes behind each hit, so overlapping occurrences are not counted: "aa" is
        // found twice in "aaaa". Each round rereads the whole file and counts from zero.
        for (std::size_t at = contents.find(text); at != std::string::npos;
             at = contents.find(text, at + text.size()))
            ++found;
        if (found >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool waitForPath(const std::string& path) {
    for (int i = 0; i < 200; ++i) {
        // With the error code, a failing lookup counts as not there yet and is tried again instead
        // of throwing.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace ostrel::test
