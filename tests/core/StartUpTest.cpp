/*
 * Runs the program's start-up against a made-up program folder and home directory, then checks the
 * paths, files, access rights and settings that result. The fixture points HOME and
 * XDG_CONFIG_HOME into a TempDir before start() is called, which keeps the real user's folders out
 * of it. Most cases prepare files, start once or several times, and look at what reached the
 * working directory. Order matters in them: a file's time or rights are set after it is written
 * and before the start that is to judge them.
 */
#include "core/StartUp.h"

#include "core/AppPathsResolver.h"
#include "core/VersionText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using ostrel::test::TempDir;

// Checked while compiling: a new version number has to be entered here too, or the test does not
// build.
static_assert(ostrel::kVersionText == "v26.0901");
static_assert(ostrel::kWindowTitle == "OSTREL Tool v26.0901");

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        // Keeps a copy of the text, since setenv may make the pointer from getenv invalid. A null
        // pointer means the variable was not set, and m_old then stays empty.
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again, not left behind as an empty one.
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Just the pointer is kept, so the name must live as long as the object; the uses here pass
    // string literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

void setMtime(const std::string& path, fs::file_time_type t) {
    fs::last_write_time(path, t);
}

// Members are built in the order they stand: root first, then the paths made from it, then the
// variables that use them. Destruction runs backwards, so the environment is restored before the
// folder object goes. GoogleTest makes a new fixture for each test.
class StartUpPathsTest : public ::testing::Test {
protected:
    TempDir root;
    std::string program = root.file("prog");
    std::string home = root.file("home");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", home + "/.config"};
    // "Docs" comes from the user-dirs.dirs file that SetUp writes, where $HOME stands for the home
    // above. It differs from the fallback name "Documents", so a test can tell which of the two
    // was used.
    std::string work = home + "/Docs/OSTREL";

    void SetUp() override {
        root.write("prog/data.db", "catalogue 1");
        root.write("prog/FW/QX2_100.xtf", "firmware 100");
        root.write("prog/FW/notes.txt", "not firmware");
        root.write("home/.config/user-dirs.dirs",
                   "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    }

    // Can be called more than once in a test, each call standing for another start of the program
    // on the same folders.
    ostrel::StartUp start() {
        ostrel::StartUpOptions options;
        options.programDir = program;
        options.shortDateSample = "30.10.2000";
        return ostrel::runStartUp(options);
    }
};

TEST_F(StartUpPathsTest, DocumentMissingUsesTheDocumentsFolderAndCopiesTheCatalogue) {
    const auto s = start();
    EXPECT_EQ(s.paths.programDir, program);
    EXPECT_EQ(s.paths.workDir, work);
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_EQ(TempDir::read(work + "/data.db"), "catalogue 1");
    EXPECT_EQ(TempDir::read(work + "/FW/QX2_100.xtf"), "firmware 100");
    // The firmware folder is not copied whole: the .xtf file arrives and the text file beside it
    // does not.
    EXPECT_FALSE(fs::exists(work + "/FW/notes.txt"));

    // These four stay with the program; the paths after them lie in the working directory.
    EXPECT_EQ(s.paths.programInitIni, program + "/init.ini");
    EXPECT_EQ(s.paths.shippedIni, program + "/defaults.ini");
    EXPECT_EQ(s.paths.collationLib, program + "/unifuzz.so");
    EXPECT_EQ(s.paths.iconDir, program + "/ICON/");
    EXPECT_EQ(s.paths.initIni, work + "/init.ini");
    EXPECT_EQ(s.paths.guiIni, work + "/gui.ini");
    EXPECT_EQ(s.paths.systemDef, work + "/system.def");
    EXPECT_EQ(s.paths.dataDb, work + "/data.db");
    EXPECT_EQ(s.paths.fwDir, work + "/FW");
    EXPECT_EQ(s.paths.qxfDir, work + "/QXF");
    EXPECT_EQ(s.paths.autoSaveDir, work + "/QXF/AutoSave");
    EXPECT_EQ(s.paths.logDir, work + "/LOG");
    EXPECT_EQ(s.paths.getConfigIni, work + "/getconfig.ini");
    EXPECT_EQ(s.paths.writeSetIni, work + "/ostrel.ini");
    EXPECT_EQ(s.settings.files().init, work + "/init.ini");
    EXPECT_EQ(s.versionText, "v26.0901");
    EXPECT_EQ(s.windowTitle, "OSTREL Tool v26.0901");
}

TEST_F(StartUpPathsTest, TheCatalogueIsReplacedAtEveryStart) {
    start();
    // Both sides change between the starts, so the result shows that the program's catalogue wins
    // over the user's edit.
    root.write("home/Docs/OSTREL/data.db", "edited by the user");
    root.write("prog/data.db", "catalogue 2");
    start();
    EXPECT_EQ(TempDir::read(work + "/data.db"), "catalogue 2");
}

// The copy keeps the catalogue's size and time: a copy still so is what copying would make and
// stays as it is; one written since (even to the same size) is replaced.
TEST_F(StartUpPathsTest, AWorkingCopyWrittenSinceIsReplacedAnUntouchedOneKept) {
    // An old time on the source is what tells the later edit apart: "catalogue X" is as long as
    // "catalogue 1", so only its time, now against a day ago, gives it away.
    setMtime(program + "/data.db", fs::file_time_type::clock::now() - std::chrono::hours(24));
    start();
    struct stat first {};
    ASSERT_EQ(::stat((work + "/data.db").c_str(), &first), 0);
    start();
    struct stat second {};
    ASSERT_EQ(::stat((work + "/data.db").c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);  // not copied again
    EXPECT_EQ(TempDir::read(work + "/data.db"), "catalogue 1");

    root.write("home/Docs/OSTREL/data.db", "catalogue X");  // same size, written now
    start();
    EXPECT_EQ(TempDir::read(work + "/data.db"), "catalogue 1");
}

TEST_F(StartUpPathsTest, OnlyNewerOrMissingFirmwareIsCopied) {
    const auto now = fs::file_time_type::clock::now();
    root.write("home/Docs/OSTREL/FW/newer.xtf", "old working copy");
    root.write("home/Docs/OSTREL/FW/older.xtf", "kept working copy");
    // Set after the write, because writing gives the file the current time. The working copies are
    // 2 hours old; the program's newer.xtf is 1 hour old and replaces its copy, while older.xtf,
    // at 3 hours, does not.
    setMtime(work + "/FW/newer.xtf", now - std::chrono::hours(2));
    setMtime(work + "/FW/older.xtf", now - std::chrono::hours(2));
    root.write("prog/FW/newer.xtf", "new from program folder");
    root.write("prog/FW/older.xtf", "stale in program folder");
    setMtime(program + "/FW/newer.xtf", now - std::chrono::hours(1));
    setMtime(program + "/FW/older.xtf", now - std::chrono::hours(3));

    start();
    EXPECT_EQ(TempDir::read(work + "/FW/newer.xtf"), "new from program folder");
    // The copy takes over the source's time, so at the next start the source no longer counts as
    // newer.
    EXPECT_EQ(fs::last_write_time(work + "/FW/newer.xtf"),
              fs::last_write_time(program + "/FW/newer.xtf"));
    EXPECT_EQ(TempDir::read(work + "/FW/older.xtf"), "kept working copy");
}

TEST_F(StartUpPathsTest, SettingsComeFromTheWorkingDirectoryNotTheProgramFolder) {
    root.write("prog/init.ini", "[SYSTEM]\nLang=hu\n[DEBUG]\nConsole=1\n");
    root.write("home/Docs/OSTREL/init.ini", "[DEBUG]\nLog=1\n");
    const auto s = start();
    // The working file names no language and no console, so the defaults "en" and 0 apply,
    // although the program's file says "hu" and 1.
    EXPECT_EQ(s.lang, "en");
    EXPECT_EQ(s.debugConsole, 0);
    EXPECT_EQ(s.debugLog, 1);
}

TEST_F(StartUpPathsTest, DocumentZeroKeepsEverythingInTheProgramFolder) {
    root.write("prog/init.ini", "[WORKDIR]\nDocument=0\n[SYSTEM]\nLang=hu\n");
    root.write("prog/gui.ini", "[DATE_TIME_FORMAT]\nTime=%H.%M\n");
    const auto s = start();
    EXPECT_EQ(s.paths.workDir, program);
    EXPECT_EQ(s.paths.initIni, program + "/init.ini");
    EXPECT_EQ(s.paths.dataDb, program + "/data.db");
    EXPECT_EQ(s.lang, "hu");
    EXPECT_EQ(s.formats.time, "%H.%M");
    // With Document=0 the documents folder is not even created.
    EXPECT_FALSE(fs::exists(home + "/Docs"));
}

// The working data.db holds keys read from devices: the working directory is the user's alone
// to enter and data.db the user's alone to read, whether start-up makes them or finds them
// open to others. Working in the program folder tightens data.db and leaves the folder alone.
TEST_F(StartUpPathsTest, TheWorkingFilesAreTheUsersAlone) {
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        // The mask drops the file type and leaves the permission bits. A path that can't be read
        // gives -1, which equals none of the expected modes.
        return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    };
    struct Case {
        const char* name;
        bool existing;  // found with the rights others may use
        bool documentZero;
    } const cases[] = {
        {"created", false, false},
        {"found open", true, false},
        {"program folder", true, true},
    };
    for (const Case& c : cases) {
        // Each case starts without a working directory; otherwise "created" and "found open" could
        // not be told apart.
        fs::remove_all(home + "/Docs");
        root.write("prog/init.ini", c.documentZero ? "[WORKDIR]\nDocument=0\n" : "");
        // Rights are set outright, so they don't depend on the umask or on what the case before
        // left.
        fs::permissions(program, fs::perms(0755));
        fs::permissions(program + "/data.db", fs::perms(0644));
        if (c.existing && !c.documentZero) {
            root.write("home/Docs/OSTREL/data.db", "edited by the user");
            fs::permissions(work, fs::perms(0755));
            fs::permissions(work + "/data.db", fs::perms(0644));
        }
        const auto s = start();
        // In the last case this is the program's own data.db: it goes from 0644 to 0600 while its
        // folder keeps 0755.
        EXPECT_EQ(modeOf(s.paths.dataDb), 0600) << c.name;
        if (c.documentZero)
            EXPECT_EQ(modeOf(program), 0755) << c.name;
        else
            EXPECT_EQ(modeOf(work), 0700) << c.name;
    }
}

TEST_F(StartUpPathsTest, WithoutUserDirsTheDocumentsFolderIsCreatedInHome) {
    fs::remove(home + "/.config/user-dirs.dirs");
    const auto s = start();
    EXPECT_EQ(s.paths.workDir, home + "/Documents/OSTREL");
    EXPECT_TRUE(fs::is_directory(home + "/Documents/OSTREL/FW"));
}

TEST_F(StartUpPathsTest, AMissingCatalogueIsNoErrorAndStartUpGoesOn) {
    fs::remove(program + "/data.db");
    fs::remove_all(program + "/FW");
    const auto s = start();
    EXPECT_EQ(s.paths.workDir, work);
    EXPECT_FALSE(fs::exists(work + "/data.db"));
    // The folder is still made, just empty, when the program has no firmware to copy.
    EXPECT_TRUE(fs::is_directory(work + "/FW"));
}

TEST(StartUpTest, TheProgramFolderDefaultsToTheFolderOfTheExecutable) {
    TempDir home;
    // This test has no fixture, so it redirects the home itself; start-up would otherwise create
    // its folders in the real one.
    ScopedEnv homeEnv{"HOME", home.str()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", home.str() + "/.config"};
    const auto s = ostrel::runStartUp({});
    // Both sides are made canonical, so a symbolic link or another spelling of the same folder
    // makes no difference.
    EXPECT_EQ(fs::canonical(s.paths.programDir), fs::canonical(OSTREL_PROGRAM_DIR));
}

}  // namespace
