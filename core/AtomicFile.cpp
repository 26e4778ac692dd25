#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace ostrel {
namespace {

constexpr std::string_view kTempMarker = ".ostrel-tmp-";
constexpr std::size_t kTempRandomChars = 6;  // the XXXXXX of mkstemp
// A temporary's name must fit in a folder entry (255 bytes) with the marker around it.
constexpr std::size_t kMaxNameInTemp = 200;

struct SplitPath {
    std::string folder;  // "." for a bare name
    std::string name;
};

SplitPath split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool isStaleCandidate(std::string_view entry, std::string_view prefix) {
    if (entry.size() != prefix.size() + kTempRandomChars) return false;
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A temporary whose writer is still at work holds its lock; one that nobody holds is left
// over from a writer that was killed.
void removeIfAbandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.c_str());
    ::close(fd);
}

// Whether the name still leads to the file open at fd (a cleaner may have removed it between
// its creation and its lock).
bool stillNamed(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Creates and locks a new temporary beside the target; -1 when the folder does not take one.
int createTemporary(const std::string& target, std::string& temp) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        temp = temporaryPrefixFor(target) + std::string(kTempRandomChars, 'X');
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX) == 0 && stillNamed(fd, temp)) return fd;
        ::close(fd);
    }
    return -1;
}

void setModeFor(int fd, const std::string& target) {
    // Keep the mode an existing file had; new files get the usual 0644 less the umask.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
}

}  // namespace

bool writeAll(int fd, std::string_view contents) {
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool appendToFile(const std::string& path, std::string_view contents) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, contents);
    return (::close(fd) == 0) && ok;
}

std::string temporaryPrefixFor(const std::string& path) {
    const SplitPath parts = split(path);
    return join(parts.folder,
                "." + parts.name.substr(0, kMaxNameInTemp) + std::string(kTempMarker));
}

void removeStaleTemporaries(const std::string& path) {
    const SplitPath parts = split(path);
    const std::string prefix = split(temporaryPrefixFor(path)).name;
    DIR* folder = ::opendir(parts.folder.c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = ::readdir(folder)) {
        if (isStaleCandidate(entry->d_name, prefix))
            removeIfAbandoned(join(parts.folder, entry->d_name));
    }
    ::closedir(folder);
}

bool writeFileAtomically(const std::string& path, std::string_view contents) {
    removeStaleTemporaries(path);
    std::string temp;
    const int fd = createTemporary(path, temp);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents);
    setModeFor(fd, path);
    ok = ok && ::fsync(fd) == 0;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    // Closing releases the lock, after the rename: a cleaner never takes a file in use. Write
    // errors have shown at fsync.
    ::close(fd);
    return ok;
}

}  // namespace ostrel
