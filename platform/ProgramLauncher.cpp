/*
 * Finds executables and starts them detached from this process. startProgram resolves the name
 * through findProgram, forks twice and runs the program in the grandchild. A close-on-exec pipe
 * carries the outcome back: an errno value means failure, end of file without data means that the
 * exec succeeded.
 */
#include "ProgramLauncher.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace ostrel {
namespace {

// A directory can have execute permission too, so the regular file test is needed besides
// access().
bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Runs in the grandchild after fork: only async-signal-safe calls. Reports an exec failure
// through the pipe; a successful exec closes the pipe's write end.
[[noreturn]] void execProgram(const char* path, char* const argv[], int reportFd) {
    // Descriptors of the tool (serial port, sockets, logs) must not leak into the program.
    ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    ::execve(path, argv, environ);
    // Reached only when execve failed; errno is saved before another call can change it.
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

// Blocks until an error arrives or the last write end closes. A successful exec closes it, so read
// returns 0 bytes and the result is 0.
int readExecError(int fd) {
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &error, sizeof error);
        if (n < 0 && errno == EINTR) continue;
        return n == static_cast<ssize_t>(sizeof error) ? error : 0;
    }
}

}  // namespace

std::string executableFolder() {
    std::vector<char> buffer(4096);
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string findProgram(const std::string& name, const std::string& besideDir) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : std::string();
    if (!besideDir.empty() && isExecutableFile(besideDir + "/" + name))
        return besideDir + "/" + name;
    const char* pathVar = std::getenv("PATH");
    const std::string path = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The bound includes path.size() so that an empty last entry counts: "/bin:" gives "/bin" and
    // then, with start at 5, the current directory.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = end > start ? path.substr(start, end - start) : ".";
        if (isExecutableFile(dir + "/" + name)) return dir + "/" + name;
        start = end + 1;
    }
    return {};
}

bool startProgram(const std::string& name, const std::string& besideDir) {
    const std::string path = findProgram(name, besideDir);
    if (path.empty()) return false;
    // Prepared before the fork, since the child of a threaded process must not allocate memory.
    // The string is not const because argv needs a writable pointer.
    std::string arg0 = path.substr(path.rfind('/') + 1);
    char* const argv[] = {arg0.data(), nullptr};

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    // Fork twice so that the program is adopted by init and never left as our zombie.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) execProgram(path.c_str(), argv, report[1]);
        if (grandchild < 0) {
            // A failed second fork travels through the same pipe as an exec error, so the caller
            // sees one kind of failure.
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    // Reaps the intermediate child, which exits right after its fork, so this does not wait for
    // the program itself.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The parent's write end must be closed by now, or this read would never see end of file.
    const int error = readExecError(report[0]);
    ::close(report[0]);
    return error == 0;
}

}  // namespace ostrel
