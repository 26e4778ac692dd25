/*
 * Gathers log files into memory in two stages. A Collector first goes down from the opened working
 * directory, where take decides what each entry is, walk lists folders and hands their entries
 * back to take, and readFile loads the end of each recent regular file. Then keepWithinTotal drops
 * files that do not fit the total size. Entries are reached relative to an open folder descriptor,
 * not by a full path, and both stages add to the same list of skipped names.
 */
#include "BundleLogs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace ostrel {
namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
constexpr std::array<const char*, 6> kSingleLogs = {"ipdebug.log",   "ipextdebug.log",
                                                    "httpdebug.log", "serialdebug.log",
                                                    "sqldebug.log",  "memdebug.log"};

class Collector {
public:
    // The limits are kept by reference, so they must outlive the Collector. With 7 days, m_oldest
    // is now minus 604800 seconds.
    Collector(std::int64_t now, const BundleLogLimits& limits)
        : m_oldest(now - static_cast<std::int64_t>(limits.days) * kSecondsPerDay),
          m_limits(limits) {}

    // A folder opened below dirFd without following a link; name is its bundle path.
    void walk(int dirFd, const std::string& name, int depth) {
        // walk owns dirFd from here on. After fdopendir succeeds, closedir closes it; if it fails,
        // the descriptor must be closed by hand.
        DIR* dir = fdopendir(dirFd);
        if (!dir) {
            close(dirFd);
            skip(name, "cannot be listed");
            return;
        }
        std::vector<std::string> entries;
        while (const dirent* e = readdir(dir)) {
            const std::string entry = e->d_name;
            if (entry != "." && entry != "..") entries.push_back(entry);
        }
        // readdir gives names in no particular order. Sorting them makes the bundle's order
        // repeatable.
        std::sort(entries.begin(), entries.end());
        // dirfd gives the descriptor that belongs to dir, so closedir must come after the last
        // take.
        for (const std::string& entry : entries) take(dirfd(dir), entry, name + "/" + entry, depth);
        closedir(dir);
    }

    // One entry of the folder dirFd: a regular file is read, a folder walked, anything else
    // (a link above all) named as skipped.
    void take(int dirFd, const std::string& entry, const std::string& name, int depth) {
        struct stat st {};
        // An entry that is missing, or that vanished since it was listed, is left out without a
        // note.
        if (fstatat(dirFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (S_ISLNK(st.st_mode)) {
            skip(name, "a symbolic link, not followed");
        } else if (S_ISDIR(st.st_mode)) {
            // LOG itself is taken at depth 1 and its entries at depth 2. With a limit of 4, files
            // in LOG/a/b are still read, while a folder LOG/a/b/c is named as too deep.
            if (depth >= BundleLogLimits::kFolderDepth) {
                skip(name, "a folder too deep");
                return;
            }
            // The entry may have been replaced since fstatat, so the open call itself refuses
            // links and anything but a folder.
            const int fd =
                openat(dirFd, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                skip(name, "cannot be opened");
                return;
            }
            walk(fd, name, depth + 1);
        } else if (S_ISREG(st.st_mode)) {
            // Old files are expected in number, so they are passed over without a line in skipped.
            // A file changed exactly at m_oldest is still taken.
            if (st.st_mtime < m_oldest) return;
            readFile(dirFd, entry, name);
        } else {
            skip(name, "not a regular file");
        }
    }

    BundleLogs logs;

private:
    void skip(const std::string& name, const char* why) {
        logs.skipped.push_back(name + ": " + why);
    }

    void readFile(int dirFd, const std::string& entry, const std::string& name) {
        // O_NONBLOCK keeps the open from hanging if a pipe has taken the file's place since take
        // looked at it. The fstat below then checks the object that was really opened.
        const int fd = openat(dirFd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            skip(name, "cannot be opened");
            return;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            skip(name, "not a regular file");
            return;
        }
        BundleLogFile file;
        file.name = name;
        file.modifiedTime = st.st_mtime;
        const auto size = static_cast<std::size_t>(st.st_size);
        std::size_t offset = 0;
        // Only the tail is kept. A 10 MiB file under an 8 MiB limit is read from offset 2 MiB, so
        // the text may begin in the middle of a line.
        if (size > m_limits.fileBytes) {
            offset = size - m_limits.fileBytes;
            file.cut = true;
        }
        file.contents.resize(size - offset);
        std::size_t got = 0;
        // Reads up to the size measured above, so a log that is still growing cannot prolong the
        // loop. A file that shrank, or a read error, ends it early, and the resize below trims the
        // buffer to what arrived.
        while (got < file.contents.size()) {
            const ssize_t n = pread(fd, file.contents.data() + got, file.contents.size() - got,
                                    static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        file.contents.resize(got);
        close(fd);
        logs.files.push_back(std::move(file));
    }

    std::int64_t m_oldest;
    const BundleLogLimits& m_limits;
};

// The newest files first until the total is reached; the list stays in its order.
void keepWithinTotal(BundleLogs& logs, std::size_t totalBytes) {
    // Sorts indices instead of the files, so that the files can be kept in collection order
    // afterwards. Files of equal time stay in that order too.
    std::vector<std::size_t> newestFirst(logs.files.size());
    for (std::size_t i = 0; i < newestFirst.size(); ++i) newestFirst[i] = i;
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [&](std::size_t a, std::size_t b) {
        return logs.files[a].modifiedTime > logs.files[b].modifiedTime;
    });
    std::vector<bool> dropped(logs.files.size(), false);
    std::size_t total = 0;
    for (const std::size_t i : newestFirst) {
        const std::size_t size = logs.files[i].contents.size();
        // A file that does not fit is dropped, but the loop goes on, so a smaller, older one can
        // still be kept. With a total of 64 and sizes 40, 30 and 20 from the newest, the 40 and
        // the 20 stay.
        if (total + size > totalBytes) {
            dropped[i] = true;
            logs.skipped.push_back(logs.files[i].name +
                                   ": older than the logs that fill the bundle");
        } else {
            total += size;
        }
    }
    std::vector<BundleLogFile> kept;
    for (std::size_t i = 0; i < logs.files.size(); ++i)
        if (!dropped[i]) kept.push_back(std::move(logs.files[i]));
    logs.files = std::move(kept);
}

}  // namespace

BundleLogs collectBundleLogs(const std::string& workDir, std::int64_t now,
                             const BundleLogLimits& limits) {
    Collector collector(now, limits);
    const int work = open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Without a working directory the result is empty. The explicit move is needed because a
    // member of a local object is not moved on return by itself.
    if (work < 0) return std::move(collector.logs);
    collector.take(work, "LOG", "LOG", 1);
    for (const char* single : kSingleLogs) {
        struct stat st {};
        if (fstatat(work, single, &st, AT_SYMLINK_NOFOLLOW) == 0)
            collector.take(work, single, single, 1);
    }
    close(work);
    // This must run after everything is collected, since the single-file logs share the total with
    // the LOG folder.
    keepWithinTotal(collector.logs, limits.totalBytes);
    return std::move(collector.logs);
}

}  // namespace ostrel
