// The start of a session with a data.db that cannot be used: the message carries SQLite's own
// words, so the user learns what is wrong with the file.
#include "app/ToolCore.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel::test {
namespace {

TEST(StartSession, DamagedDatabaseIsReportedWithSqlitesText) {
    TempDir program;
    std::filesystem::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/defaults.ini",
                               program.file("defaults.ini"));
    std::filesystem::copy_file(std::string(OSTREL_TEST_DATA_DIR) + "/GarbledPages.db",
                               program.file("data.db"));
    program.write("init.ini", "[WORKDIR]\r\nDocument=0\r\n");
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    RecordingShell shell;
    StartUpOptions options;
    options.programDir = program.str();
    options.documentsDir = program.file("docs");
    options.shortDateSample = "30.10.2000";
    ToolCore core(loop, shell, loop.clock(), runStartUp(options));
    EXPECT_FALSE(core.startSession());
    const std::vector<std::string> boxes = shell.callsStartingWith("message [OSTREL Tool]");
    ASSERT_EQ(boxes.size(), 1u) << (shell.calls.empty() ? "" : shell.calls.back());
    EXPECT_NE(boxes[0].find("Database access failed!\r\n(SQLITE OPEN: "), std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[0].find("malformed"), std::string::npos) << boxes[0];
}

}  // namespace
}  // namespace ostrel::test
