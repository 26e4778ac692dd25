/*
 * Runs the debug log against real files in a temporary folder, with a virtual clock and a shell
 * that records the messages shown. Each test writes a [DEBUG] section, lets setUp() take it over,
 * opens the log, adds entries and compares the files byte for byte or by their structure. The
 * clock starts 1.75 seconds before midnight at the turn of a year, so a small advance changes day,
 * month and year in the file names. Files are read back while the log is still open in several
 * tests, so an entry has to reach its file without a close().
 */
#include "core/DebugLog.h"

#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using ostrel::DebugLog;
using ostrel::LogKind;
using ostrel::LoopScheduler;
using ostrel::test::RecordingShell;
using ostrel::test::TempDir;

namespace {

// The order of the members matters: log is built from the folder, settings, shell and clock above
// it, and is destroyed before them.
class DebugLogTest : public ::testing::Test {
protected:
    TempDir dir;
    ostrel::Settings settings{
        ostrel::SettingsFiles{"", dir.file("init.ini"), dir.file("gui.ini"), ""}};
    RecordingShell shell;
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    DebugLog log{settings, dir.str(), shell, loop.clock()};

    void SetUp() override { loop.setVirtualStart({2026, 12, 31, 23, 59, 58, 250, 4}); }

    // Has to run before open(), since the kinds to be opened come from this section. It writes the
    // whole file again, so no key of an earlier case remains.
    void configure(const std::string& debugSection) {
        dir.write("init.ini", "[DEBUG]\n" + debugSection);
        log.setUp();
    }
    // fileName() follows the clock's date, so after midnight this reads the new day's file; a test
    // that wants the old one must keep its name.
    std::string contents(LogKind kind) const { return TempDir::read(log.fileName(kind)); }
    std::vector<std::string> messages() const { return shell.callsStartingWith("message"); }
};

// The bits add up: 2 is the date, 4 the time, 8 the milliseconds and 16 the line end, so 28 is 4 +
// 8 + 16. The separator appears only when a date or time stands before it, which is why 0 and 8
// give the bare text.
TEST_F(DebugLogTest, FormatBitsShapeEveryEntry) {
    struct Case {
        int format;
        const char* expected;
    };
    const Case cases[] = {
        {0, "hello"},
        {28, "23:59:58.250 - hello\r\n"},  // the default
        {4, "23:59:58 - hello"},
        {8, "hello"},  // milliseconds only with the time
        {16, "hello\r\n"},
        {2, "31.12.2026  - hello"},  // date, its blank, then the separator
        {22, "31.12.2026 23:59:58 - hello\r\n"},
        {30, "31.12.2026 23:59:58.250 - hello\r\n"},
    };
    log.setDatePattern("%d.%m.%Y");
    for (const auto& c : cases) {
        // Opening a log appends to an existing file, so the previous case's entry would still be
        // there. The removal comes before configure(), because setUp() creates the folders.
        fs::remove_all(dir.file("LOG"));
        configure("Format=" + std::to_string(c.format) + "\nSql=1\n");
        log.open(false, nullptr);
        log.text(LogKind::Sql, "hello");
        log.close(false);
        EXPECT_EQ(contents(LogKind::Sql), c.expected) << "Format=" << c.format;
    }
}

TEST_F(DebugLogTest, DefaultsAndStartAndStopLines) {
    configure("Serial=1\n");
    EXPECT_EQ(log.format(), 28);
    EXPECT_TRUE(log.separateLogs());
    EXPECT_TRUE(log.showAllChars());
    // Stands for an earlier run on the same day, whose entries must survive the next start. The
    // virtual clock does not move in this test, so all new lines carry the same time.
    dir.write("LOG/serialdebug/20261231.log", "earlier run\r\n");
    log.open(true, nullptr);
    log.text(LogKind::Serial, "TX ident");
    log.close(true);
    EXPECT_EQ(contents(LogKind::Serial),
              "earlier run\r\n"
              "23:59:58.250 - *** START PROGRAM ***\r\n"
              "23:59:58.250 - TX ident\r\n"
              "23:59:58.250 - *** STOP PROGRAM ***\r\n");
}

TEST_F(DebugLogTest, SeparateLogsGetADatedFileInAFolderPerEnabledKind) {
    configure("Ip=1\nMem=3\n");
    const std::string logDir = dir.file("LOG");
    // A name is given for disabled kinds too, but only the enabled ones get a folder.
    EXPECT_EQ(log.fileName(LogKind::Ip), logDir + "/ipdebug/20261231.log");
    EXPECT_EQ(log.fileName(LogKind::IpExt), logDir + "/ipextdebug/20261231.log");
    EXPECT_EQ(log.fileName(LogKind::Http), logDir + "/httpdebug/20261231.log");
    EXPECT_EQ(log.fileName(LogKind::Serial), logDir + "/serialdebug/20261231.log");
    EXPECT_EQ(log.fileName(LogKind::Sql), logDir + "/sqldebug/20261231.log");
    EXPECT_EQ(log.fileName(LogKind::Mem), logDir + "/memdebug/20261231.log");
    EXPECT_TRUE(fs::is_directory(logDir + "/ipdebug"));
    EXPECT_TRUE(fs::is_directory(logDir + "/memdebug"));
    EXPECT_FALSE(fs::exists(logDir + "/sqldebug"));

    log.open(true, nullptr);
    EXPECT_TRUE(log.isOpen(LogKind::Ip));
    EXPECT_TRUE(log.isOpen(LogKind::Mem));
    EXPECT_FALSE(log.isOpen(LogKind::Sql));
    log.text(LogKind::Sql, "dropped");
    EXPECT_FALSE(fs::exists(log.fileName(LogKind::Sql)));
}

TEST_F(DebugLogTest, SingleLogsLieInTheWorkingDirectoryWithoutALogFolder) {
    configure("SeparateLog=0\nIp=1\nIpExt=1\nHttp=1\nSerial=1\nSql=1\nMem=1\n");
    const std::pair<LogKind, const char*> names[] = {
        {LogKind::Ip, "ipdebug.log"},     {LogKind::IpExt, "ipextdebug.log"},
        {LogKind::Http, "httpdebug.log"}, {LogKind::Serial, "serialdebug.log"},
        {LogKind::Sql, "sqldebug.log"},   {LogKind::Mem, "memdebug.log"},
    };
    log.open(true, &loop);
    for (const auto& [kind, name] : names) {
        EXPECT_EQ(log.fileName(kind), dir.file(name));
        EXPECT_TRUE(log.isOpen(kind)) << name;
    }
    EXPECT_FALSE(fs::exists(dir.file("LOG")));
    // The names hold no date, so there is nothing to change at midnight even though a loop was
    // passed to open().
    EXPECT_FALSE(log.checksDayChange());
}

TEST_F(DebugLogTest, AtMidnightEntriesContinueInANewFileWithoutAStartLine) {
    configure("Format=16\nSerial=1\n");
    log.open(true, &loop);
    EXPECT_TRUE(log.checksDayChange());
    // Kept now, because fileName() gives the new day's name once the clock has passed midnight.
    const std::string yesterday = log.fileName(LogKind::Serial);
    log.text(LogKind::Serial, "before midnight");
    loop.advance(1800);  // 23:59:58.250 + 1.8 s = 00:00:00.050, checked by timer 103
    log.text(LogKind::Serial, "after midnight");
    const std::string today = log.fileName(LogKind::Serial);
    EXPECT_EQ(today, dir.file("LOG/serialdebug/20270101.log"));
    EXPECT_EQ(TempDir::read(yesterday), "*** START PROGRAM ***\r\nbefore midnight\r\n");
    EXPECT_EQ(TempDir::read(today), "after midnight\r\n");
    log.close(true);
    EXPECT_FALSE(log.checksDayChange());
    EXPECT_EQ(TempDir::read(today), "after midnight\r\n*** STOP PROGRAM ***\r\n");
}

TEST_F(DebugLogTest, DataEntriesShowTextAndOptionallyHex) {
    const unsigned char bytes[] = {'O', 'K', 0xE9, 0x0D, 0x7F};
    struct Case {
        const char* debug;
        LogKind kind;
        std::string expected;
    };
    // Bit 1 of a kind's value turns it on and bit 2 adds the hex dump, so 2 alone writes nothing.
    // With ShowAllChars=0 the bytes 0xE9 and 0x0D become dots while 0x7F stays; the dump still
    // gives their real values.
    const Case cases[] = {
        {"Serial=1\nShowAllChars=0\n", LogKind::Serial, "RX 'OK..\x7F'"},
        {"Serial=1\n", LogKind::Serial, "RX 'OK\xE9\r\x7F'"},
        {"Serial=3\nShowAllChars=0\n", LogKind::Serial, "RX 'OK..\x7F' (0x4F4BE90D7F)"},
        {"Ip=3\nShowAllChars=0\n", LogKind::Ip, "RX 'OK..\x7F' (0x4F4BE90D7F)"},
        {"IpExt=2\nIpExt=3\n", LogKind::IpExt, ""},  // the first key wins: bit 1 is off
        {"Sql=3\nShowAllChars=0\n", LogKind::Sql, "RX 'OK..\x7F'"},  // no hex dumps for sql
        {"Mem=3\nShowAllChars=0\n", LogKind::Mem, "RX 'OK..\x7F'"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir.file("LOG"));
        configure(std::string("Format=0\n") + c.debug);
        log.open(false, nullptr);
        log.data(c.kind, "RX", bytes, sizeof bytes);
        log.close(false);
        EXPECT_EQ(contents(c.kind), c.expected) << c.debug;
    }
}

// 40000 bytes would need 80000 digits, but the dump ends after 65531 and three dots. That count is
// odd, so the cut falls inside a byte: the digits from 65528 on are A, B and a lone A.
TEST_F(DebugLogTest, ALongHexDumpIsCut) {
    configure("Format=0\nSerial=3\n");
    log.open(false, nullptr);
    const std::vector<unsigned char> bytes(40000, 0xAB);
    log.data(LogKind::Serial, "RX", bytes.data(), bytes.size());
    const std::string entry = contents(LogKind::Serial);
    const std::string hexStart = "' (0x";
    const auto hex = entry.find(hexStart) + hexStart.size();
    // The 1 leaves out the closing bracket, so the dump holds just the digits and the dots.
    const std::string dump = entry.substr(hex, entry.size() - hex - 1);
    EXPECT_EQ(dump.size(), 65531u + 3);
    EXPECT_EQ(dump.substr(65528), "ABA...");
    EXPECT_EQ(entry.back(), ')');
}

TEST_F(DebugLogTest, ValuesGoRawToTheMemLogOnly) {
    configure("Mem=1\n");
    log.value(7, "before open");  // closed: dropped
    log.open(false, nullptr);
    // The default format would put the time in front; value() writes only number, separator, text
    // and line end.
    log.value(42, "buffer size");
    EXPECT_EQ(contents(LogKind::Mem), "42 - buffer size\r\n");

    configure("Mem=0\nSql=1\n");
    // The first half left a mem log behind, which would make the check for a missing file fail.
    fs::remove_all(dir.file("LOG"));
    log.open(false, nullptr);
    log.value(1, "dropped");
    EXPECT_FALSE(fs::exists(log.fileName(LogKind::Mem)));
}

TEST_F(DebugLogTest, AFileThatCannotBeCreatedIsShownOnceAndTheKindStaysClosed) {
    // A plain file in the folder's place stops the log folder from being created even for root,
    // whom permissions would not hold back.
    dir.write("LOG", "a file where the log folder belongs");
    configure("Serial=1\nSql=0\n");
    log.open(true, &loop);
    const std::string name = log.fileName(LogKind::Serial);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "message [Can not create the file] " + name);
    EXPECT_FALSE(log.isOpen(LogKind::Serial));
    log.text(LogKind::Serial, "dropped");
    loop.advance(5000);  // across midnight: the files are tried again, without a second message
    // The message is remembered beyond close(), so neither the new day nor opening the log again
    // repeats it.
    EXPECT_EQ(messages().size(), 1u);
    log.close(true);
    log.open(true, &loop);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(DebugLogTest, EntriesOfSeveralThreadsArriveWhole) {
    configure("Format=16\nSerial=1\n");
    log.open(false, nullptr);
    constexpr int kThreads = 4, kEntries = 300;
    const std::string filler(3000, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // t is captured by value because the loop changes it while the threads run; the rest
            // is captured by reference and outlives them, as they are joined below.
            for (int i = 0; i < kEntries; ++i)
                log.text(LogKind::Serial,
                         "T" + std::to_string(t) + " " + filler + " E" + std::to_string(i));
        });
    for (auto& t : threads) t.join();
    const std::string all = contents(LogKind::Serial);
    const auto isWhole = [&](const std::string& e) {
        // An entry is 'T', one digit and a blank, then the filler from offset 3, " E" at 3003 and
        // digits from 3005. The size is tested first so that the offsets exist and at least one
        // digit follows. More than ten threads would need two digits and break these offsets.
        return e.size() > 3 + filler.size() + 2 && e[0] == 'T' &&
               e.compare(3, filler.size(), filler) == 0 &&
               e.compare(3 + filler.size(), 2, " E") == 0 &&
               e.find_first_not_of("0123456789", 5 + filler.size()) == std::string::npos;
    };
    std::size_t start = 0;
    int count = 0;
    while (start < all.size()) {
        const auto end = all.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        ASSERT_TRUE(isWhole(all.substr(start, end - start))) << "entry " << count;
        start = end + 2;
        ++count;
    }
    // Torn entries fail in the loop; this count of 4 * 300 = 1200 finds lost or doubled ones. The
    // order among the threads is left open.
    EXPECT_EQ(count, kThreads * kEntries);
}

}  // namespace
