/*
 * Checks how the user's documents folder is found: a parser reads the text of user-dirs.dirs, a
 * second function picks the file and the fallback for a given home, and a third takes both from
 * the environment and creates the folder. The first two get everything as arguments, so only the
 * last test touches the process environment.
 */
#include "platform/DocumentsFolder.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using ostrel::test::TempDir;

namespace {

TEST(DocumentsFolderTest, UserDirsValues) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The last valid entry wins and a trailing slash is dropped. Relative paths are refused, and
    // $HOMEWORK is not read as $HOME followed by WORK.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/anna/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"${HOME}/Docs/\"\n", "/home/anna/Docs"},
        {"XDG_DOCUMENTS_DIR=\"/data/shared docs\"\n", "/data/shared docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Work\\\"\"\n", "/home/anna/My \"Work\""},
        {"# XDG_DOCUMENTS_DIR=\"/commented\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "/home/anna/b"},
        {"  XDG_DOCUMENTS_DIR = \"$HOME/Spaced\"\r\n", "/home/anna/Spaced"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::documentsDirFromUserDirs(c.text, "/home/anna"), c.expected) << c.text;
}

TEST(DocumentsFolderTest, TheFolderForAHomeAndConfigFolder) {
    TempDir home;
    EXPECT_EQ(ostrel::documentsFolderFor(home.str(), ""), home.str() + "/Documents");
    home.write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
    EXPECT_EQ(ostrel::documentsFolderFor(home.str(), ""), home.str() + "/Papiere");
    home.write("elsewhere/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Else\"\n");
    // A config folder that is passed in takes the place of .config under home, whose file still
    // names Papiere here.
    EXPECT_EQ(ostrel::documentsFolderFor(home.str(), home.file("elsewhere")), home.str() + "/Else");
    // A documents folder set to home itself means the user switched it off.
    home.write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(ostrel::documentsFolderFor(home.str(), ""), home.str() + "/Documents");
    EXPECT_EQ(ostrel::documentsFolderFor("", ""), "");
}

TEST(DocumentsFolderTest, TheUsersFolderIsCreatedWhenMissing) {
    TempDir home;
    // Copies the value, since a later setenv may invalidate the pointer from getenv. nullopt keeps
    // an unset variable apart from an empty one.
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    const auto oldHome = saved("HOME"), oldConfig = saved("XDG_CONFIG_HOME");
    ::setenv("HOME", home.str().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ostrel::documentsFolder(), home.str() + "/Documents");
    EXPECT_TRUE(fs::is_directory(home.file("Documents")));
    // The environment belongs to the whole test process, so later tests would otherwise see a home
    // folder that is gone.
    restore("HOME", oldHome);
    restore("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace
