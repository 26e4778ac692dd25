// The control file: lines there at the start, lines appended later, a line still being
// written, and a file cut shorter.
#include "sim/SimControlFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using ostrel::sim::SimControlFile;
using ostrel::test::TempDir;

namespace {

using Lines = std::vector<std::string>;

void append(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

TEST(SimControlFileTest, FollowsTheLinesAppendedToTheFile) {
    TempDir dir;
    const std::string path = dir.file("control");
    append(path, "pwr 11.8\nhbt\r\n");
    SimControlFile file(path);
    std::string error;
    ASSERT_TRUE(file.open(error)) << error;
    EXPECT_EQ(file.newLines(), (Lines{"pwr 11.8", "hbt"})) << "lines there at the start count";
    EXPECT_EQ(file.newLines(), Lines{});

    append(path, "evt 1130\nrep");
    EXPECT_EQ(file.newLines(), Lines{"evt 1130"});
    append(path, " 6 1\n\n");
    EXPECT_EQ(file.newLines(), (Lines{"rep 6 1", ""})) << "a line written in two goes";

    // Cut shorter (a new file in its place): read from the start again.
    std::filesystem::resize_file(path, 0);
    append(path, "eth down\n");
    EXPECT_EQ(file.newLines(), Lines{"eth down"});
}

TEST(SimControlFileTest, MissingFileIsCreatedAndOverlongLinesDropped) {
    TempDir dir;
    const std::string path = dir.file("new-control");
    SimControlFile file(path);
    std::string error;
    ASSERT_TRUE(file.open(error)) << error;
    EXPECT_TRUE(std::filesystem::exists(path));
    append(path, std::string(SimControlFile::kMaxLineLength + 5, 'x') + "\npoi\n");
    EXPECT_EQ(file.newLines(), Lines{"poi"});

    SimControlFile nowhere(dir.file("no-such-folder/control"));
    EXPECT_FALSE(nowhere.open(error));
    EXPECT_NE(error.find("control file"), std::string::npos) << error;
}

}  // namespace
