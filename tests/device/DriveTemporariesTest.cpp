// What an interrupted copy onto the device drive leaves: the next copy removes the copy's own
// temporary files from the drive's folder and nothing else.
#include "device/firmware/DriveTemporaries.h"
#include "platform/FileCopy.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr const char* kTarget = "ostrel.xtf";

TEST(DriveTemporaries, OnlyTheCopysOwnNamesAreTemporaries) {
    const std::pair<const char*, bool> cases[] = {
        {"ostrel.xtf.Ab12Cd", true},   {"ostrel.xtf.zzzzzz", true},  {"ostrel.xtf.000000", true},
        {"ostrel.xtf", false},         {"ostrel.xtf.", false},       {"ostrel.xtf.bak", false},
        {"ostrel.xtf.Ab12Cde", false}, {"ostrel.xtf.Ab12C", false},  {"ostrel.xtf.Ab-2Cd", false},
        {"ostrel.xtf_Ab12Cd", false},  {"OSTREL.XTF.Ab12Cd", false}, {"x.ostrel.xtf.Ab12Cd", false},
        {"other.xtf.Ab12Cd", false},   {"ostrel.xtf.Ab 2Cd", false},
    };
    for (const auto& [name, temporary] : cases)
        EXPECT_EQ(isCopyTemporaryOf(name, kTarget), temporary) << name;
    EXPECT_FALSE(isCopyTemporaryOf(".Ab12Cd", ""));
}

// The name the copy really writes under is one the removal knows: the copy is stopped after
// its first block, while its temporary file exists.
TEST(DriveTemporaries, TheCopysTemporaryFileHasTheKnownName) {
    TempDir drive;
    std::string seen;
    std::string error;
    const bool copied = writeFileInBlocks(
        drive.file(kTarget), std::string(3000, 'x'), [](std::size_t) { return 1000; },
        [&](std::size_t) {
            for (const auto& entry : fs::directory_iterator(drive.path()))
                seen = entry.path().filename().string();
            return false;
        },
        error);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(isCopyTemporaryOf(seen, kTarget)) << seen;
}

TEST(DriveTemporaries, StaleTemporariesAreRemovedAndNothingElse) {
    TempDir drive;
    const char* stale[] = {"ostrel.xtf.Ab12Cd", "ostrel.xtf.q9Z0aa"};
    const char* kept[] = {"ostrel.xtf", "ostrel.xtf.bak",   "ostrel.xtf.Ab12Cde",
                          "notes.txt",  "other.xtf.Ab12Cd", "sub/ostrel.xtf.Ab12Cd"};
    for (const char* name : stale) drive.write(name, "half a firmware file");
    for (const char* name : kept) drive.write(name, "someone's file");
    fs::create_directory(drive.file("ostrel.xtf.Zz9Zz9"));
    fs::create_symlink(drive.file("notes.txt"), drive.file("ostrel.xtf.Lnk000"));

    EXPECT_EQ(removeStaleCopyTemporaries(drive.str(), kTarget), 2);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(drive.file(name))) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(drive.file(name))) << name;
    EXPECT_TRUE(fs::is_directory(drive.file("ostrel.xtf.Zz9Zz9")));
    EXPECT_TRUE(fs::is_symlink(drive.file("ostrel.xtf.Lnk000")));
    EXPECT_EQ(removeStaleCopyTemporaries(drive.file("missing"), kTarget), 0);
}

}  // namespace
}  // namespace ostrel
