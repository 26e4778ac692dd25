// The start of a session with a data.db that cannot be used: the message carries SQLite's own
// words, so the user learns what is wrong with the file.
#include "app/ToolCore.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace ostrel::test {
namespace {

// The start-up of a program folder, with its documents folder inside it.
StartUpOptions optionsFor(const TempDir& program) {
    StartUpOptions options;
    options.programDir = program.str();
    options.documentsDir = program.file("docs");
    options.shortDateSample = "30.10.2000";
    return options;
}

TEST(StartSession, DamagedDatabaseIsReportedWithSqlitesText) {
    TempDir program;
    std::filesystem::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/defaults.ini",
                               program.file("defaults.ini"));
    std::filesystem::copy_file(std::string(OSTREL_TEST_DATA_DIR) + "/GarbledPages.db",
                               program.file("data.db"));
    program.write("init.ini", "[WORKDIR]\r\nDocument=0\r\n");
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    RecordingShell shell;
    ToolCore core(loop, shell, loop.clock(), runStartUp(optionsFor(program)));
    EXPECT_FALSE(core.startSession());
    const std::vector<std::string> boxes = shell.callsStartingWith("message [OSTREL Tool]");
    ASSERT_EQ(boxes.size(), 1u) << (shell.calls.empty() ? "" : shell.calls.back());
    EXPECT_NE(boxes[0].find("Database access failed!\r\n(SQLITE OPEN: "), std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[0].find("malformed"), std::string::npos) << boxes[0];
}

void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The session started in two halves (the window builds itself in between) ends as startSession
// does: a catalogue left with old values opens reset, with its Contact ID list, and a damaged
// one is reported once. Both with the opening on its own thread and, when a failure would be
// shown as a message box ([DEBUG] Sql bit 32), on the loop thread.
TEST(StartSession, TwoHalvesOpenResetOrReportTheDatabase) {
    struct Case {
        const char* what;
        const char* sqlBits;
        bool damaged;
    };
    for (const Case& c :
         {Case{"own thread", "0", false}, Case{"own thread, damaged", "0", true},
          Case{"loop thread", "32", false}, Case{"loop thread, damaged", "32", true}}) {
        TempDir program;
        std::filesystem::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/defaults.ini",
                                   program.file("defaults.ini"));
        std::filesystem::copy_file(c.damaged
                                       ? std::string(OSTREL_TEST_DATA_DIR) + "/GarbledPages.db"
                                       : std::string(OSTREL_PROGRAM_DIR) + "/data.db",
                                   program.file("data.db"));
        if (!c.damaged)
            runSql(program.file("data.db"),
                   "UPDATE Ostrel_v2 SET value='old', device_value='dev', file_value='file'");
        program.write("init.ini", std::string("[WORKDIR]\r\nDocument=0\r\n[DEBUG]\r\nSql=") +
                                      c.sqlBits + "\r\n");
        LoopScheduler loop(LoopScheduler::Time::Virtual);
        RecordingShell shell;
        ToolCore core(loop, shell, loop.clock(), runStartUp(optionsFor(program)));
        core.beginSession();
        EXPECT_EQ(core.finishSession(), !c.damaged) << c.what;
        const std::vector<std::string> boxes = shell.callsStartingWith("message [OSTREL Tool]");
        if (c.damaged) {
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_NE(boxes[0].find("Database access failed!"), std::string::npos) << c.what;
            continue;
        }
        EXPECT_TRUE(boxes.empty()) << c.what;
        EXPECT_FALSE(core.contactIds().empty()) << c.what;
        EXPECT_EQ(core.database().selectValue(
                      "Ostrel_v2", "count(*)",
                      "value IS NOT default_value OR device_value IS NOT NULL OR file_value IS "
                      "NOT NULL"),
                  "0")
            << c.what;
    }
}

}  // namespace
}  // namespace ostrel::test
