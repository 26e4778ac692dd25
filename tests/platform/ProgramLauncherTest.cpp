/*
 * Tests finding a program in a given folder or on PATH and starting it as a process of its own.
 * Small shell scripts play the programs, and a started one is observed through a file it writes.
 * PATH belongs to the whole test process, so the tests that depend on it replace it only for their
 * own scope.
 */
#include "platform/ProgramLauncher.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using ostrel::test::TempDir;

namespace {

std::string writeScript(const TempDir& dir, const std::string& name, const std::string& body) {
    std::string path = dir.write(name, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// Waits for a file the started program writes; the program runs on its own.
bool appears(const std::string& path) {
    // At most 1000 waits of 10 ms, about 10 seconds; the loop ends as soon as the file exists.
    for (int i = 0; i < 1000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

class PathOverride {
public:
    explicit PathOverride(const std::string& path) {
        if (const char* old = std::getenv("PATH")) m_old = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathOverride() {
        if (m_old) ::setenv("PATH", m_old->c_str(), 1);
    }

private:
    std::optional<std::string> m_old;
};

TEST(ProgramLauncherTest, TheExecutableFolderIsTheProgramFolder) {
    // Both sides are made canonical, so links in either path do not make the same folder look
    // different.
    EXPECT_EQ(fs::canonical(ostrel::executableFolder()), fs::canonical(OSTREL_PROGRAM_DIR));
}

TEST(ProgramLauncherTest, StartsTheProgramBesideUsWithoutArguments) {
    TempDir dir;
    const std::string marker = dir.file("started");
    // The script writes a temporary name and then renames it, so the marker never exists
    // half-written. "$#" is the number of arguments, hence the "0" read back below.
    writeScript(dir, "bin/linkscout",
                "echo \"$#\" > '" + marker + ".tmp' && mv '" + marker + ".tmp' '" + marker + "'");
    ASSERT_TRUE(ostrel::startProgram("linkscout", dir.file("bin")));
    ASSERT_TRUE(appears(marker));
    EXPECT_EQ(TempDir::read(marker), "0\n");
}

TEST(ProgramLauncherTest, OursBesideTheExecutableComesBeforePath) {
    TempDir dir;
    const std::string ours = writeScript(dir, "bin/linkscout", "true");
    const std::string onPath = writeScript(dir, "path/linkscout", "true");
    writeScript(dir, "path/other", "true");
    // Nothing is put into "empty", so the search has to go on to the second PATH entry.
    PathOverride path(dir.file("empty") + ":" + dir.file("path"));
    EXPECT_EQ(ostrel::findProgram("linkscout", dir.file("bin")), ours);
    EXPECT_EQ(ostrel::findProgram("linkscout", dir.file("nowhere")), onPath);
    EXPECT_EQ(ostrel::findProgram("other", dir.file("bin")), dir.file("path/other"));
}

TEST(ProgramLauncherTest, MissingOrUnrunnableProgramsAreNotStarted) {
    TempDir dir;
    dir.write("bin/plain", "not executable");
    // Keeps programs installed on the test machine from being found instead.
    PathOverride path(dir.file("empty"));
    EXPECT_FALSE(ostrel::startProgram("linkscout", dir.file("bin")));
    EXPECT_FALSE(ostrel::startProgram("plain", dir.file("bin")));
    EXPECT_FALSE(ostrel::startProgram("", dir.file("bin")));
    // Found and executable, but the kernel cannot run it: reported, not hidden.
    const std::string broken = dir.write("bin/broken",
                                         "\x7f"
                                         "ELF garbage");
    // With the execute bit set, the failure comes from running the file and not from looking for
    // it. The literal above is in two parts because "\x7fE" would be read as one longer hex
    // escape.
    fs::permissions(broken, fs::perms::owner_all);
    EXPECT_FALSE(ostrel::startProgram("broken", dir.file("bin")));
}

}  // namespace
