/*
 * Replaces files by filling a temporary file beside the target and renaming it over the target
 * once all steps before have succeeded. writeFileInBlocks() does this for bytes in memory, with
 * progress, cancelling and flushing to the disk; copyFileReplacing() does it for a file and
 * carries over its times and mode. copyNewerOrMissing() relies on those kept times to tell which
 * files of a folder need copying again.
 */
#include "FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Owns a file descriptor and closes it on every way out of the scope; a negative value means that
// opening failed.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool closeChecked() {
        const int fd = m_fd;
        // Cleared before closing, so the destructor does not close the same number again after it
        // may have been given to another file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// write() may take only part of the data, so the loop moves on by what was accepted and repeats a
// call interrupted by a signal.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool copyContents(int in, int out) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAll(out, buffer, static_cast<std::size_t>(n))) return false;
    }
}

// Device and inode together identify a file, so another path, a symbolic link or a hard link to it
// is recognised as well.
bool sameFile(const struct stat& a, const std::string& path) {
    struct stat b {};
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool endsWithNoCase(const std::string& name, const std::string& suffix) {
    if (name.size() < suffix.size()) return false;
    return std::equal(
        suffix.begin(), suffix.end(), name.end() - static_cast<long>(suffix.size()),
        [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

bool isNewer(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool syncFolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() >= 0 && ::fsync(dir.get()) == 0;
}

}  // namespace

bool writeFileInBlocks(const std::string& to, std::string_view bytes,
                       const std::function<std::size_t(std::size_t written)>& blockSize,
                       const std::function<bool(std::size_t written)>& progress,
                       std::string& error) {
    std::string temp = to + ".XXXXXX";
    // mkostemp replaces the X's in temp with the name it chose, so temp is the real path from here
    // on. Being in the target's folder keeps the later rename within one file system.
    Fd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.get() < 0) {
        error = std::strerror(errno);
        return false;
    }
    const auto fail = [&](const char* reason) {
        // The reason is taken before unlink, which may change errno.
        error = reason != nullptr ? reason : std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        // At least 1, so a block size of 0 cannot stall the loop, and at most what is left: with
        // 10 bytes remaining, a block of 4096 becomes 10. Empty input skips the loop and still
        // produces an empty file.
        const std::size_t n =
            std::min(std::max<std::size_t>(1, blockSize(written)), bytes.size() - written);
        if (!writeAll(out.get(), bytes.data() + written, n)) return fail(nullptr);
        written += n;
        // Also asked after the last block, so a cancel at that point still leaves the old target
        // in place.
        if (progress && !progress(written)) return fail("cancelled");
    }
    // A FAT drive has no permission bits to set: a refusal there does not matter.
    [[maybe_unused]] const int modeSet = ::fchmod(out.get(), 0644);
    // The data is flushed and the close checked before the rename, so a late write error cannot
    // put a damaged file in the target's place.
    if (::fsync(out.get()) != 0 || !out.closeChecked()) return fail(nullptr);
    if (::rename(temp.c_str(), to.c_str()) != 0) return fail(nullptr);
    // The rename itself must reach the disk too before the device reads its drive.
    syncFolderOf(to);
    return true;
}

bool copyFileReplacing(const std::string& from, const std::string& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return false;
    struct stat source {};
    if (::fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode)) return false;
    if (sameFile(source, to)) return true;

    std::string temp = to + ".XXXXXX";
    Fd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.get() < 0) return false;
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    // The order matters: the times are set after the contents, because writing would change the
    // modification time, and the rename comes last. The first failing step skips the rest, and the
    // temporary file is removed.
    const bool ok = copyContents(in.get(), out.get()) &&
                    ::fchmod(out.get(), source.st_mode & 07777) == 0 &&
                    ::futimens(out.get(), times) == 0 && out.closeChecked() &&
                    ::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

int copyNewerOrMissing(const std::string& fromDir, const std::string& toDir,
                       const std::string& extension) {
    std::error_code ec;
    fs::directory_iterator it(fromDir, ec), end;
    int copied = 0;
    // A folder that cannot be opened sets ec, so the loop does not start and the result is 0; an
    // error on the way ends the loop with the count so far.
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!endsWithNoCase(name, extension)) continue;
        struct stat source {};
        if (::stat(it->path().c_str(), &source) != 0 || !S_ISREG(source.st_mode)) continue;
        const std::string target = toDir + "/" + name;
        struct stat existing {};
        // Equal times count as up to date, so a file copied once is skipped until its source
        // changes. A target that cannot be examined is treated as missing.
        if (::stat(target.c_str(), &existing) == 0 && !isNewer(source.st_mtim, existing.st_mtim))
            continue;
        if (copyFileReplacing(it->path().string(), target)) ++copied;
    }
    return copied;
}

}  // namespace ostrel
