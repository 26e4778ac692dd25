/*
 * Checks, on real files, three ways of putting a file in place: replacing one target, bringing a
 * folder up to date by modification time, and writing bytes in blocks with progress. The tests
 * build their files in a TempDir of their own and then read contents, times and folder entries
 * back from disk. Where a copy is meant to fail, the old target is read too, because a false
 * result alone would not show that it survived. Counting the entries beside the target shows that
 * no helper file stays behind.
 */
#include "platform/FileCopy.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using ostrel::test::TempDir;

namespace {

TEST(FileCopyTest, ReplacesTheTargetAndKeepsTheModificationTime) {
    TempDir dir;
    // The explicit length keeps the zero byte inside the string: 6 + 1 + 6 = 13. Without it the
    // text would end at "SQLite".
    const std::string from = dir.write("a/data.db", std::string("SQLite\0format", 13));
    // At 29 bytes this is longer than the 13 that replace it, so a target overwritten without
    // being shortened would show a leftover tail.
    const std::string to = dir.write("b/data.db", "an older, longer working copy");
    // A day back, so a target stamped with the time of the copy cannot match the source by chance.
    fs::last_write_time(from, fs::file_time_type::clock::now() - std::chrono::hours(24));
    ASSERT_TRUE(ostrel::copyFileReplacing(from, to));
    EXPECT_EQ(TempDir::read(to), std::string("SQLite\0format", 13));
    EXPECT_EQ(fs::last_write_time(to), fs::last_write_time(from));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("b")), fs::directory_iterator()), 1);
}

TEST(FileCopyTest, FailuresLeaveTheTargetAsItWas) {
    TempDir dir;
    const std::string to = dir.write("data.db", "working copy");
    EXPECT_FALSE(ostrel::copyFileReplacing(dir.file("missing.db"), to));
    EXPECT_FALSE(ostrel::copyFileReplacing(dir.str(), to));  // a folder is not copied
    // The source is good here; the copy fails because the target's folder does not exist and is
    // not created.
    EXPECT_FALSE(ostrel::copyFileReplacing(to, dir.file("no/such/folder/data.db")));
    EXPECT_EQ(TempDir::read(to), "working copy");
    EXPECT_TRUE(ostrel::copyFileReplacing(to, to));  // onto itself: nothing to do
    EXPECT_EQ(TempDir::read(to), "working copy");
}

TEST(FileCopyTest, CopiesOnlyMatchingFilesThatAreMissingOrNewer) {
    TempDir dir;
    const auto now = fs::file_time_type::clock::now();
    // The time is set after the write, since writing stamps the file with the present. All ages
    // count from one "now", so both "same" files get exactly equal times.
    const auto at = [&](const std::string& name, const std::string& text, int hoursAgo) {
        fs::last_write_time(dir.write(name, text), now - std::chrono::hours(hoursAgo));
    };
    at("src/missing.xtf", "missing", 5);
    at("src/UPPER.XTF", "upper", 5);
    at("src/newer.xtf", "newer source", 1);
    at("dst/newer.xtf", "newer target", 2);
    at("src/older.xtf", "older source", 3);
    at("dst/older.xtf", "older target", 2);
    at("src/same.xtf", "same source", 2);
    at("dst/same.xtf", "same target", 2);
    at("src/readme.txt", "not firmware", 1);
    at("src/sub/nested.xtf", "not entered", 1);

    // The three are missing, UPPER (the suffix matches in either case) and newer (1 hour old
    // against 2). Older (3 against 2) and same (2 against 2) stay, so a source must be strictly
    // newer.
    EXPECT_EQ(ostrel::copyNewerOrMissing(dir.file("src"), dir.file("dst"), ".xtf"), 3);
    EXPECT_EQ(TempDir::read(dir.file("dst/missing.xtf")), "missing");
    EXPECT_EQ(TempDir::read(dir.file("dst/UPPER.XTF")), "upper");
    EXPECT_EQ(TempDir::read(dir.file("dst/newer.xtf")), "newer source");
    EXPECT_EQ(TempDir::read(dir.file("dst/older.xtf")), "older target");
    EXPECT_EQ(TempDir::read(dir.file("dst/same.xtf")), "same target");
    EXPECT_FALSE(fs::exists(dir.file("dst/readme.txt")));
    EXPECT_FALSE(fs::exists(dir.file("dst/sub")));

    // Copies keep their times, so a second run copies nothing.
    EXPECT_EQ(ostrel::copyNewerOrMissing(dir.file("src"), dir.file("dst"), ".xtf"), 0);
    EXPECT_EQ(ostrel::copyNewerOrMissing(dir.file("nowhere"), dir.file("dst"), ".xtf"), 0);
}

}  // namespace

namespace {

// The copy onto a device drive: the block sizes it is asked for, progress after each block,
// and a cancelled or failed copy that leaves the old file and no temporary one.
TEST(WriteFileInBlocksTest, WritesInTheBlocksAskedForAndRenames) {
    TempDir dir;
    const std::string target = dir.write("drive/ostrel.xtf", "old firmware");
    const std::string bytes(50000, 'x');
    std::vector<std::size_t> seen;
    std::string error;
    ASSERT_TRUE(ostrel::writeFileInBlocks(
        target, bytes, [](std::size_t written) { return written >= 40961 ? 20480u : 5120u; },
        [&](std::size_t written) {
            seen.push_back(written);
            return true;
        },
        error))
        << error;
    EXPECT_EQ(TempDir::read(target), bytes);
    // 5120 × 8 = 40960 is below 40961: a ninth small block, then the rest in one large one.
    const std::vector<std::size_t> expected = {5120,  10240, 15360, 20480, 25600,
                                               30720, 35840, 40960, 46080, 50000};
    // The callback gets running totals, not block sizes. The last step, 46080 to 50000, is 3920
    // bytes although 20480 were asked for.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("drive")), fs::directory_iterator()),
              1);
}

TEST(WriteFileInBlocksTest, ACancelledCopyKeepsTheOldFile) {
    TempDir dir;
    const std::string target = dir.write("drive/ostrel.xtf", "old firmware");
    std::string error;
    // The totals go 5120, then 10240; the second is not below 10000, so the callback returns false
    // with 19760 bytes still to write.
    EXPECT_FALSE(ostrel::writeFileInBlocks(
        target, std::string(30000, 'y'), [](std::size_t) { return 5120u; },
        [](std::size_t written) { return written < 10000; }, error));
    EXPECT_EQ(error, "cancelled");
    EXPECT_EQ(TempDir::read(target), "old firmware");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("drive")), fs::directory_iterator()),
              1);
    EXPECT_FALSE(ostrel::writeFileInBlocks(
        dir.file("no/such/drive/ostrel.xtf"), "z", [](std::size_t) { return 1u; }, {}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
