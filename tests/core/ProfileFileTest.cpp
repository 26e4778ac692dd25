#include "core/ProfileFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using ostrel::ProfileFile;
using ostrel::test::TempDir;

namespace {

const char* kSample =
    "; a comment line\r\n"
    "[Debug]\r\n"
    "  Serial =  3  \r\n"
    "serial=9\r\n"
    ";Format=1\r\n"
    "Name = \"quoted value\"\r\n"
    "Half=\"open\r\n"
    "Number=-12abc\r\n"
    "Letters=abc\r\n"
    "Plus=+7\r\n"
    "[USB]\r\n"
    "VID=04d8\r\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;  // nullptr: missing
};

TEST(ProfileFileTest, ReadsKeysLikeTheProfileFunctions) {
    TempDir dir;
    const ProfileFile f(dir.write("init.ini", kSample));
    const ReadCase cases[] = {
        {"DEBUG", "SERIAL", "3"},          // case-insensitive section and key, trimmed
        {"debug", "Name", "quoted value"}, // surrounding quotes removed
        {"DEBUG", "Half", "\"open"},       // an unmatched quote stays
        {"DEBUG", "Format", nullptr},      // a comment is not a key
        {"USB", "vid", "04d8"},
        {"USB", "Serial", nullptr},        // keys belong to their section
        {"NONE", "Serial", nullptr},
    };
    for (const ReadCase& c : cases) {
        const auto v = f.read(c.section, c.key);
        if (c.expected) {
            ASSERT_TRUE(v.has_value()) << c.section << "/" << c.key;
            EXPECT_EQ(*v, c.expected) << c.section << "/" << c.key;
        } else {
            EXPECT_FALSE(v.has_value()) << c.section << "/" << c.key;
        }
    }
}

TEST(ProfileFileTest, IntegersReadLeadingSignAndDigits) {
    TempDir dir;
    const ProfileFile f(dir.write("init.ini", kSample));
    EXPECT_EQ(f.readInt("DEBUG", "Serial", 5), 3);
    EXPECT_EQ(f.readInt("DEBUG", "Number", 5), -12);
    EXPECT_EQ(f.readInt("DEBUG", "Letters", 5), 0);
    EXPECT_EQ(f.readInt("DEBUG", "Plus", 5), 7);
    EXPECT_EQ(f.readInt("DEBUG", "Missing", 5), 5);
    EXPECT_EQ(ProfileFile::parseInt("99999999999999"), 2147483647);
}

TEST(ProfileFileTest, MissingFileGivesDefaultsAndStringsAreCut) {
    TempDir dir;
    const ProfileFile missing(dir.file("nothing.ini"));
    EXPECT_EQ(missing.readInt("DEBUG", "Format", 28), 28);
    EXPECT_EQ(missing.readString("SYSTEM", "Lang", "en", 2), "en");
    const ProfileFile f(dir.write("init.ini", "[SYSTEM]\nLang=english\n"));
    EXPECT_EQ(f.readString("SYSTEM", "Lang", "en", 2), "en");
    EXPECT_EQ(f.readString("SYSTEM", "Lang", "", 4), "engl");
}

TEST(ProfileFileTest, BinaryContentNeverCrashesAndGivesDefaults) {
    TempDir dir;
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37) & 0xFF);
    const ProfileFile f(dir.write("init.ini", junk));
    EXPECT_EQ(f.readInt("DEBUG", "Format", 28), 28);
}

TEST(ProfileFileTest, WriteReplacesFirstKeyLineOrAddsIt) {
    TempDir dir;
    const std::string path = dir.write("init.ini", "[SERIAL]\r\nport=3\r\nPort=4\r\n\r\n[USB]\r\nVID=1\r\n");
    const ProfileFile f(path);
    ASSERT_TRUE(f.write("serial", "Port", "7"));
    ASSERT_TRUE(f.write("SERIAL", "Baud", "9600"));
    ASSERT_TRUE(f.write("SYSTEM", "Lang", "hu"));
    EXPECT_EQ(TempDir::read(path),
              "[SERIAL]\r\nPort=7\r\nPort=4\r\nBaud=9600\r\n\r\n[USB]\r\nVID=1\r\n\r\n[SYSTEM]\r\nLang=hu\r\n");
    EXPECT_EQ(f.readInt("SERIAL", "Port", 0), 7);
}

TEST(ProfileFileTest, WriteCreatesTheFileAndLeavesNoTemporaryBehind) {
    TempDir dir;
    const ProfileFile f(dir.file("gui.ini"));
    ASSERT_TRUE(f.write("UNICODE", "OK", "10004"));
    EXPECT_EQ(TempDir::read(dir.file("gui.ini")), "[UNICODE]\r\nOK=10004\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(ProfileFileTest, WriteIntoAMissingFolderFailsCleanly) {
    TempDir dir;
    const ProfileFile f(dir.file("no/such/folder/init.ini"));
    EXPECT_FALSE(f.write("A", "B", "C"));
}

}  // namespace
