/*
 * Pins down, table by table, how a path is split into file name and stem with either kind of slash
 * as separator, and which texts count as a bare file name without any folder part.
 */
#include "core/FileNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ostrel;

TEST(FileNamesTest, NameOfAPathWithAndWithoutExtension) {
    struct Case {
        const char* path;
        const char* name;
        const char* stem;
    };
    const Case cases[] = {
        {"/home/u/OSTREL/FW/fw_2.1.xtf", "fw_2.1.xtf", "fw_2.1"},
        {"C:\\OSTREL\\QXF\\dev.qxf", "dev.qxf", "dev"},
        {"QXF/AutoSave\\mixed.qxf", "mixed.qxf", "mixed"},
        {"plain", "plain", "plain"},
        {"folder/", "", ""},
        {"dir.d/file", "file", "file"},  // a dot in a folder is no extension
        {"/x/.hidden", ".hidden", ".hidden"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(fileNameWithoutExtension(c.path), c.stem) << c.path;
    }
}

TEST(FileNamesTest, PlainFileNames) {
    // The last entry gives its length because a string built from the literal alone would end at
    // the zero byte, and the check would see just "a".
    const std::pair<std::string, bool> cases[] = {
        {"fw_2.1.xtf", true},
        {"123456789012.qxf", true},
        {"..hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"/etc", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(isPlainFileName(name), plain) << name;
}

}  // namespace
