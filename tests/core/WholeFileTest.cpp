#include "core/WholeFile.h"

#include "support/QuietShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace ostrel;

// Records the message boxes with their icon. The file helpers show notices only: anything
// else they would ask fails the test.
class BoxShell final : public test::QuietShell {
public:
    struct Box {
        std::string text, title;
        MessageIcon icon;
    };
    std::vector<Box> boxes;

    Answer ask(const std::string& text, const std::string& title, MessageButtons buttons,
               MessageIcon icon) override {
        EXPECT_FALSE(isQuestion(buttons)) << "asked: " << text;
        boxes.push_back({text, title, icon});
        return refusingAnswer(buttons);
    }
    std::optional<std::string> askPassword(PasswordPrompt) override {
        ADD_FAILURE() << "a password was asked";
        return std::nullopt;
    }
    std::string chooseOpenFile(const FileChoice&) override { return unexpectedChoice(); }
    std::string chooseSaveFile(const FileChoice&) override { return unexpectedChoice(); }

private:
    static std::string unexpectedChoice() {
        ADD_FAILURE() << "a file choice was asked";
        return {};
    }
};

class WholeFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    BoxShell shell;

    void expectOneError(const std::string& path, const char* title) {
        // Must be an ASSERT: without a recorded box the accesses below would go past the end of
        // the vector. The text of the box is just the path, so the title alone tells which step
        // failed.
        ASSERT_EQ(shell.boxes.size(), 1u);
        EXPECT_EQ(shell.boxes[0].text, path);
        EXPECT_EQ(shell.boxes[0].title, title);
        EXPECT_EQ(shell.boxes[0].icon, MessageIcon::Error);
    }
};

TEST_F(WholeFileTest, FileExists) {
    const std::string full = dir.write("full.txt", "x");
    const std::string empty = dir.write("empty.txt", "");
    EXPECT_TRUE(fileExists(full));
    EXPECT_TRUE(fileExists(full, true));
    EXPECT_TRUE(fileExists(empty));
    // The second argument demands that the file also has contents.
    EXPECT_FALSE(fileExists(empty, true));
    EXPECT_FALSE(fileExists(dir.file("missing")));
    EXPECT_FALSE(fileExists(dir.str()));  // a folder is not a file
    EXPECT_FALSE(fileExists(""));
}

TEST_F(WholeFileTest, ReadsTheWholeFileWithAZeroAfterIt) {
    // 9 letters, 2 characters for the line break, the zero and 0xFF make 13. Without the length
    // the string would stop before the zero, and the test would miss that such bytes are read like
    // others.
    const std::string contents("getconfig\r\n\0\xFF", 13);
    WholeFile file{dir.write("getconfig.ini", contents)};
    ASSERT_TRUE(readWholeFile(file, shell));
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_EQ(file.size, contents.size());
    EXPECT_EQ(file.contents(), contents);
    // The buffer is one byte longer than size, since the closing zero is not part of the contents.
    ASSERT_EQ(file.buffer.size(), contents.size() + 1);
    EXPECT_EQ(file.buffer.back(), '\0');

    closeFileRecord(file);
    EXPECT_EQ(file.size, 0u);
    EXPECT_TRUE(file.buffer.empty());
}

TEST_F(WholeFileTest, EachFailureShowsItsTitleAndLeavesTheRecordEmpty) {
    struct Case {
        std::string path;
        std::size_t limit;
        const char* title;
    };
    const Case cases[] = {
        {dir.file("missing.qxf"), kDefaultWholeFileLimit, kFileOpenFailedTitle},
        {dir.str(), kDefaultWholeFileLimit, kFileOpenFailedTitle},
        {dir.write("empty.qxf", ""), kDefaultWholeFileLimit, kZeroBytesReadTitle},
        {dir.write("big.xtf", std::string(100, 'x')), 99, kAllocFailedTitle},
    };
    for (const Case& c : cases) {
        // expectOneError requires exactly one box, so those of the previous case have to go first.
        shell.boxes.clear();
        WholeFile file{c.path};
        // Filled beforehand, because a fresh record is empty anyway and could not show that a
        // failed read clears it.
        file.size = 7;
        file.buffer.assign(8, 'y');  // left over from an earlier read
        EXPECT_FALSE(readWholeFile(file, shell, c.limit)) << c.path;
        expectOneError(c.path, c.title);
        EXPECT_EQ(file.size, 0u) << c.path;
        EXPECT_TRUE(file.buffer.empty()) << c.path;
    }
}

TEST_F(WholeFileTest, AFileAtTheLimitIsRead) {
    WholeFile file{dir.write("fw.xtf", std::string(100, 'x'))};
    // The limit itself is still allowed: 100 bytes pass with 100 here but fail with 99 in the
    // table above.
    EXPECT_TRUE(readWholeFile(file, shell, 100));
    EXPECT_EQ(file.size, 100u);
}

TEST_F(WholeFileTest, UnreadableFileFailsToOpen) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = dir.write("locked.ini", "secret");
    // The rights are taken away after writing, so the file exists and has contents, and opening it
    // is the step that fails.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    WholeFile file{path};
    EXPECT_FALSE(readWholeFile(file, shell));
    expectOneError(path, kFileOpenFailedTitle);
}

}  // namespace
