#pragma once
// The debug logs a support bundle takes: the regular files below the working directory's LOG
// folder (each kind's folder of day files, and the device log files) and the single-file logs
// of the working directory ("serialdebug.log" and the others), changed within the last days.
// Symbolic links are never followed, neither a file's nor a folder's (nor the LOG folder's
// own): a link could lead anywhere out of the working directory. What is left out is named.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct BundleLogFile {
    std::string name;  // relative to the working directory: "LOG/serialdebug/20270104.log"
    std::string contents;
    std::int64_t modifiedTime = 0;
    bool cut = false;  // only the end of a longer file
};

struct BundleLogs {
    std::vector<BundleLogFile> files;
    std::vector<std::string> skipped;  // "LOG/x: a symbolic link", one line each
};

struct BundleLogLimits {
    static constexpr int kDefaultDays = 7;
    static constexpr std::size_t kDefaultFileBytes = 8u * 1024 * 1024;
    static constexpr std::size_t kDefaultTotalBytes = 64u * 1024 * 1024;
    static constexpr int kFolderDepth = 4;  // LOG/kind/file, and one more folder level

    int days = kDefaultDays;
    std::size_t fileBytes = kDefaultFileBytes;  // the last bytes of a longer file
    // All logs together: the newest files are kept, older ones left out (and named).
    std::size_t totalBytes = kDefaultTotalBytes;
};

// now: seconds since 1970; files changed before now - days are left out.
BundleLogs collectBundleLogs(const std::string& workDir, std::int64_t now,
                             const BundleLogLimits& limits = {});

}  // namespace ostrel
