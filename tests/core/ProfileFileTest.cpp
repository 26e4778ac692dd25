/*
 * Checks ProfileFile, which reads and writes sectioned key=value files, against real files in a
 * TempDir of each test's own. The reading tests look up keys in sample text and expect a value, a
 * number or the caller's default. The writing tests compare the file byte for byte, because the
 * other lines, blank lines and CRLF ends must survive an edit. Two tests also work with file
 * times: one proves that a needless write leaves the file alone, the other that content kept from
 * an earlier read never hides a change.
 */
#include "core/ProfileFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

using ostrel::ProfileFile;
using ostrel::test::TempDir;

namespace {

// Each line is a case of its own: Serial stands twice, so the first (3) must win over 9, Half
// opens a quote without closing it, and Number has letters after its digits. Both tests that read
// this text depend on these lines.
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
        {"DEBUG", "SERIAL", "3"},           // case-insensitive section and key, trimmed
        {"debug", "Name", "quoted value"},  // surrounding quotes removed
        {"DEBUG", "Half", "\"open"},        // an unmatched quote stays
        {"DEBUG", "Format", nullptr},       // a comment is not a key
        {"USB", "vid", "04d8"},
        {"USB", "Serial", nullptr},  // keys belong to their section
        {"NONE", "Serial", nullptr},
    };
    for (const ReadCase& c : cases) {
        const auto v = f.read(c.section, c.key);
        if (c.expected) {
            // ASSERT rather than EXPECT, because the next line dereferences v, and that is
            // undefined for an empty optional.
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
    // The default 5 differs from every number stored under these keys, so a result of 5 can only
    // mean that the key was not found.
    EXPECT_EQ(f.readInt("DEBUG", "Serial", 5), 3);
    EXPECT_EQ(f.readInt("DEBUG", "Number", 5), -12);
    // A key that exists but starts with no digit reads as 0; the default is for a missing key.
    EXPECT_EQ(f.readInt("DEBUG", "Letters", 5), 0);
    EXPECT_EQ(f.readInt("DEBUG", "Plus", 5), 7);
    EXPECT_EQ(f.readInt("DEBUG", "Missing", 5), 5);
    // Too large for an int: the result stops at the greatest 32-bit value instead of wrapping
    // round.
    EXPECT_EQ(ProfileFile::parseInt("99999999999999"), 2147483647);
}

TEST(ProfileFileTest, MissingFileGivesDefaultsAndStringsAreCut) {
    TempDir dir;
    const ProfileFile missing(dir.file("nothing.ini"));
    EXPECT_EQ(missing.readInt("DEBUG", "Format", 28), 28);
    EXPECT_EQ(missing.readString("SYSTEM", "Lang", "en", 2), "en");
    const ProfileFile f(dir.write("init.ini", "[SYSTEM]\nLang=english\n"));
    // The value is cut to 2 characters, and "en" is also the default here. The next check asks for
    // 4 and gets "engl", which can only come from the file.
    EXPECT_EQ(f.readString("SYSTEM", "Lang", "en", 2), "en");
    EXPECT_EQ(f.readString("SYSTEM", "Lang", "", 4), "engl");
}

TEST(ProfileFileTest, BinaryContentNeverCrashesAndGivesDefaults) {
    TempDir dir;
    std::string junk;
    // 37 is odd, so i * 37 runs through all 256 byte values before it repeats. The 4096 bytes hold
    // each value 16 times, among them NUL, line ends, brackets and quotes.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37) & 0xFF);
    const ProfileFile f(dir.write("init.ini", junk));
    EXPECT_EQ(f.readInt("DEBUG", "Format", 28), 28);
}

TEST(ProfileFileTest, WriteReplacesFirstKeyLineOrAddsIt) {
    TempDir dir;
    const std::string path =
        dir.write("init.ini", "[SERIAL]\r\nport=3\r\nPort=4\r\n\r\n[USB]\r\nVID=1\r\n");
    const ProfileFile f(path);
    // Section and key match whatever their case. The first line, port=3, becomes Port=7 in the
    // caller's spelling, while the second, Port=4, and the header [SERIAL] stay as they were.
    ASSERT_TRUE(f.write("serial", "Port", "7"));
    // A new key goes after the last key line of its section, before the blank line that parts it
    // from [USB].
    ASSERT_TRUE(f.write("SERIAL", "Baud", "9600"));
    // A section not yet in the file is added at the end, with a blank line before it.
    ASSERT_TRUE(f.write("SYSTEM", "Lang", "hu"));
    EXPECT_EQ(TempDir::read(path),
              "[SERIAL]\r\nPort=7\r\nPort=4\r\nBaud=9600\r\n\r\n[USB]\r\nVID=1\r\n\r\n[SYSTEM]"
              "\r\nLang=hu\r\n");
    EXPECT_EQ(f.readInt("SERIAL", "Port", 0), 7);
}

TEST(ProfileFileTest, WriteCreatesTheFileAndLeavesNoTemporaryBehind) {
    TempDir dir;
    const ProfileFile f(dir.file("gui.ini"));
    ASSERT_TRUE(f.write("UNICODE", "OK", "10004"));
    EXPECT_EQ(TempDir::read(dir.file("gui.ini")), "[UNICODE]\r\nOK=10004\r\n");
    int entries = 0;
    // Counts whatever is in the folder: a temporary file left by the write would make it 2.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// A key written with the value it already holds leaves the file alone (same file, same bytes,
// same time); a different value, a second equal key line or another spelling of the value
// still rewrites it as before.
TEST(ProfileFileTest, WritingTheValueAKeyHoldsLeavesTheFileAlone) {
    struct Case {
        const char* what;
        const char* before;
        const char* value;
        const char* after;  // nullptr: the file is not rewritten
    };
    const Case cases[] = {
        {"same value", "[SYSTEM]\r\nAutoRead=1\r\n", "1", nullptr},
        {"same value, other key spelling", "[system]\r\nautoread=1\r\n", "1",
         "[system]\r\nAutoRead=1\r\n"},
        {"other value", "[SYSTEM]\r\nAutoRead=1\r\n", "0", "[SYSTEM]\r\nAutoRead=0\r\n"},
        {"blanks around the value", "[SYSTEM]\r\nAutoRead = 1\r\n", "1",
         "[SYSTEM]\r\nAutoRead=1\r\n"},
        {"last line without its end", "[SYSTEM]\r\nAutoRead=1", "1", "[SYSTEM]\r\nAutoRead=1\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.write("init.ini", c.before);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        // The time goes back 86400 seconds, one day, so that a rewrite during the test shows
        // clearly as a newer time.
        const timespec old = {before.st_mtim.tv_sec - 86400, before.st_mtim.tv_nsec};
        // utimensat takes the access time first and the modification time second; both get the old
        // value.
        const timespec times[2] = {old, old};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        ASSERT_TRUE(ProfileFile(path).write("SYSTEM", "AutoRead", c.value)) << c.what;
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // Equal bytes alone can't show that nothing was written. A new inode would reveal a file
        // put in its place, and a new time a rewrite of the same file.
        if (c.after == nullptr) {
            EXPECT_EQ(TempDir::read(path), c.before) << c.what;
            EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
            EXPECT_EQ(after.st_mtim.tv_sec, old.tv_sec) << c.what;
        } else {
            EXPECT_EQ(TempDir::read(path), c.after) << c.what;
        }
    }
}

// Sets the file's times a day back, so that what is read from it is kept.
void ageFile(const std::string& path) {
    struct stat st {};
    // A failed ASSERT leaves just this helper; the test that called it is marked as failed but
    // runs on.
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const timespec old = {st.st_mtim.tv_sec - 86400, st.st_mtim.tv_nsec};
    const timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Reads are answered from the parsed file until the file changes; every kind of change shows at
// the next read, also a rewrite in place that keeps the size, and one just after the last.
TEST(ProfileFileTest, ReadsFollowEveryChangeOfTheFile) {
    TempDir dir;
    const std::string path = dir.file("init.ini");
    const ProfileFile f(path);
    // Copied before the file exists and before the first read, while the next object is built
    // separately from the same path. All three must see the same changes.
    const ProfileFile copy = f;
    const ProfileFile other(path);
    const auto console = [](const ProfileFile& file) {
        return file.readInt("DEBUG", "Console", -1);
    };
    EXPECT_EQ(console(f), -1);  // no file yet

    // The changes run in order and each starts from the file the one before left, so moving an
    // entry can alter what the next one tests.
    struct Change {
        const char* what;
        std::function<void()> make;
        int expected;
    };
    const Change changes[] = {
        {"file appears", [&] { dir.write("init.ini", "[DEBUG]\r\nConsole=1\r\n"); }, 1},
        {"rewritten in place, same size",
         [&] { dir.write("init.ini", "[DEBUG]\r\nConsole=2\r\n"); }, 2},
        {"written through a copy", [&] { copy.write("DEBUG", "Console", "3"); }, 3},
        {"written through another object", [&] { other.write("DEBUG", "Console", "4"); }, 4},
        {"replaced by rename",
         [&] {
             dir.write("new.ini", "[DEBUG]\r\nConsole=5\r\n");
             std::filesystem::rename(dir.file("new.ini"), path);
         },
         5},
        {"removed", [&] { std::filesystem::remove(path); }, -1},
    };
    // The second round starts without a file again, because the last change of the first round
    // removed it.
    for (const bool aged : {true, false}) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.what) + (aged ? ", file aged" : ", file fresh"));
            if (aged && std::filesystem::exists(path)) ageFile(path);
            // Makes each object read the old content first; otherwise it would have nothing
            // outdated to answer with after the change.
            for (const ProfileFile* file : {&f, &copy, &other}) console(*file);  // read before
            c.make();
            EXPECT_EQ(console(f), c.expected);
            EXPECT_EQ(console(copy), c.expected);
            EXPECT_EQ(console(other), c.expected);
            // A second change at once, of the same size, shows as well.
            if (c.expected >= 0) {
                // Both values have one digit, so the size stays the same and can't give the change
                // away. The expected value is then put back for the next change. After "removed"
                // (-1) this is skipped, as it would create the file again.
                dir.write("init.ini", "[DEBUG]\r\nConsole=9\r\n");
                EXPECT_EQ(console(f), 9);
                dir.write("init.ini", "[DEBUG]\r\nConsole=" + std::to_string(c.expected) + "\r\n");
                EXPECT_EQ(console(f), c.expected);
            }
        }
    }
}

TEST(ProfileFileTest, WriteIntoAMissingFolderFailsCleanly) {
    TempDir dir;
    const ProfileFile f(dir.file("no/such/folder/init.ini"));
    // A folder that is not there is reported by the return value, not by an exception.
    EXPECT_FALSE(f.write("A", "B", "C"));
}

}  // namespace
