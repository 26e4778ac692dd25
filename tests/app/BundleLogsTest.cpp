// The logs a support bundle takes from a working directory: regular files changed within the
// last days, cut to their last bytes, the newest kept within the total; links, special files
// and folders too deep are named as left out.
#include "app/BundleLogs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <algorithm>
#include <array>
#include <filesystem>

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr std::int64_t kNow = 1767225600;  // 2026-01-01 00:00 UTC
constexpr std::int64_t kDay = 24 * 3600;

void writeAged(const TempDir& dir, const std::string& name, const std::string& contents,
               std::int64_t age) {
    const std::string path = dir.write(name, contents);
    const auto when = static_cast<time_t>(kNow - age);
    const std::array<timeval, 2> times{{{when, 0}, {when, 0}}};
    ASSERT_EQ(utimes(path.c_str(), times.data()), 0);
}

std::vector<std::string> namesOf(const BundleLogs& logs) {
    std::vector<std::string> names;
    for (const BundleLogFile& f : logs.files) names.push_back(f.name);
    return names;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(BundleLogsTest, TakesTheRecentRegularFilesAndNamesWhatItLeavesOut) {
    TempDir dir;
    writeAged(dir, "LOG/serialdebug/20251231.log", "serial\r\n", kDay);
    writeAged(dir, "LOG/serialdebug/20251220.log", "too old\r\n", 12 * kDay);
    writeAged(dir, "LOG/device-log.txt", "device\r\n", 2 * kDay);
    writeAged(dir, "LOG/a/b/c/deep.log", "deep\r\n", 0);
    writeAged(dir, "memdebug.log", "mem\r\n", 0);
    writeAged(dir, "notes.txt", "not a log\r\n", 0);
    fs::create_symlink(dir.file("notes.txt"), dir.file("LOG/link.log"));
    ASSERT_EQ(mkfifo(dir.file("LOG/pipe").c_str(), 0600), 0);

    const BundleLogs logs = collectBundleLogs(dir.str(), kNow);
    EXPECT_EQ(namesOf(logs),
              (std::vector<std::string>{"LOG/device-log.txt", "LOG/serialdebug/20251231.log",
                                        "memdebug.log"}));
    EXPECT_EQ(logs.files[1].contents, "serial\r\n");
    EXPECT_EQ(logs.files[1].modifiedTime, kNow - kDay);
    EXPECT_TRUE(has(logs.skipped, "LOG/link.log: a symbolic link, not followed"));
    EXPECT_TRUE(has(logs.skipped, "LOG/pipe: not a regular file"));
    EXPECT_TRUE(has(logs.skipped, "LOG/a/b/c: a folder too deep"));
}

TEST(BundleLogsTest, LongFilesGiveTheirEndAndTheNewestFillTheTotal) {
    TempDir dir;
    writeAged(dir, "LOG/ipdebug/20251229.log", std::string(40, 'o'), 3 * kDay);
    writeAged(dir, "LOG/ipdebug/20251230.log", std::string(40, 'm'), 2 * kDay);
    writeAged(dir, "LOG/ipdebug/20251231.log", std::string(30, 'n') + "0123456789", kDay);
    BundleLogLimits limits;
    limits.fileBytes = 25;
    limits.totalBytes = 50;
    const BundleLogs logs = collectBundleLogs(dir.str(), kNow, limits);
    ASSERT_EQ(namesOf(logs),
              (std::vector<std::string>{"LOG/ipdebug/20251230.log", "LOG/ipdebug/20251231.log"}));
    EXPECT_TRUE(logs.files[1].cut);
    EXPECT_EQ(logs.files[1].contents, std::string(15, 'n') + "0123456789");
    EXPECT_TRUE(
        has(logs.skipped, "LOG/ipdebug/20251229.log: older than the logs that fill the bundle"));
}

TEST(BundleLogsTest, AWorkingDirectoryWithoutLogsGivesNothing) {
    TempDir dir;
    const BundleLogs logs = collectBundleLogs(dir.str(), kNow);
    EXPECT_TRUE(logs.files.empty());
    EXPECT_TRUE(logs.skipped.empty());
    EXPECT_TRUE(collectBundleLogs(dir.file("missing"), kNow).files.empty());
}

}  // namespace
}  // namespace ostrel
