/*
 * Exercises SqlDatabase against real SQLite files: refused and accepted paths, the collation
 * extension, statements built from pieces, bound values, reused statements, a locked file and the
 * SQL log. A StoreFixture supplies an open database, a recording shell and a log. A test acts
 * through f.db, then compares the return value with the message boxes in shell.calls and the text
 * of sqlLog. The bits given to the fixture decide which of these reports appear. f.exec works over
 * another connection, which lets a test change or lock the data behind the back of f.db.
 */
#include "ParameterFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace ostrel;
using ostrel::test::collationLibraryPath;
using ostrel::test::StoreFixture;

// Most error tests use this pair: the box makes a report visible in shell.calls, and the log keeps
// its title.
constexpr int kLogAndBox = sql_bit::kLog | sql_bit::kMessageBox;
constexpr int kAllBits =
    sql_bit::kLog | sql_bit::kMessageBox | sql_bit::kQueryTime | sql_bit::kMemoryEnd;

// The id decides how the pieces are joined. In the tests below, 6 is an update (table,
// assignments, condition), 10 a select (columns, table, condition), 12 a select whose third piece
// is a free tail such as ORDER BY, and 13 takes a whole query as its first piece.
StatementPieces query(int id, std::string_view a, std::string_view b = {},
                      std::string_view c = {}) {
    StatementPieces p;
    p.id = id;
    p.a = a;
    p.b = b;
    p.c = c;
    return p;
}

// Reads in binary mode so that the database bytes arrive unchanged. A file that cannot be opened
// gives an empty string, which OpenCase takes as "no file"; the garbled pages case would then miss
// its expected message.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(OSTREL_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A database object over a fixture folder, opened by the test itself.
struct OpenCase {
    const char* what;
    int bits;
    std::string fileContents;  // empty: no file
    std::string path;          // empty: the folder's data.db
    bool opens;
    // The complete list in order: an additional, missing or swapped message fails the case.
    std::vector<std::string> expectedCalls;
    // SQLite's plain text. It is set even when the bits keep the message box quiet, and it leaves
    // out the page detail that the box adds for garbled pages.
    std::string lastError;
};

// Each case gets a fresh fixture whose own database is closed first, so that what is recorded and
// remembered afterwards comes from the second open alone.
TEST(SqlDatabaseTest, OpeningRefusesWhatCannotBeUsed) {
    const OpenCase cases[] = {
        {"missing file, bit 64 reports",
         kAllBits,
         "",
         "",
         false,
         {"message [SQLite database] Database is not exists!"},
         "unable to open database file"},
        {"missing file, quiet without bit 64",
         kLogAndBox,
         "",
         "",
         false,
         {},
         "unable to open database file"},
        {"not a database",
         kLogAndBox,
         std::string(4096, 'x'),
         "",
         false,
         {"message [SQLITE OPEN] file is not a database"},
         "file is not a database"},
        // A valid header and schema page, a b-tree page overwritten.
        {"garbled pages",
         kLogAndBox,
         fixture("GarbledPages.db"),
         "",
         false,
         {"message [SQLITE OPEN] database disk image is malformed: "
          "Page 2: btreeInitPage() returns error code 11"},
         "database disk image is malformed"},
        {"network path fails cleanly",
         kAllBits,
         "",
         "//server/share/data.db",
         false,
         {"message [Network] Connection error code: 00000032 ( / ******)",
          "message [SQLite database] Database is not exists!"},
         "unable to open database file"},
        {"backslash network path",
         0,
         "",
         "\\\\server\\share\\data.db",
         false,
         {},
         "unable to open database file"},
    };
    for (const OpenCase& c : cases) {
        StoreFixture f(c.bits);
        f.db->close();
        // Drops whatever the fixture's own opening may have recorded, as the whole list is
        // compared below.
        f.shell.calls.clear();
        // An empty path stands for other.db in the temporary folder. It exists only if the case
        // brings contents, so without them the open meets a missing file.
        std::string path = c.path.empty() ? f.dir.file("other.db") : c.path;
        if (!c.fileContents.empty()) f.dir.write("other.db", c.fileContents);
        EXPECT_EQ(f.db->open(path, test::collationLibraryPath()), c.opens) << c.what;
        EXPECT_FALSE(f.db->isOpen()) << c.what;
        EXPECT_EQ(f.shell.calls, c.expectedCalls) << c.what;
        EXPECT_EQ(f.db->lastError(), c.lastError) << c.what;
        // A closed database refuses everything without a report.
        ResultSet rows;
        EXPECT_FALSE(f.db->executeStatement("SELECT 1")) << c.what;
        EXPECT_FALSE(f.db->selectRows(rows, query(13, "SELECT 1"))) << c.what;
        EXPECT_EQ(f.db->selectValue("Ostrel", "id", "rowid"), "") << c.what;
        // The same list as before the three calls: none of them added a message.
        EXPECT_EQ(f.shell.calls, c.expectedCalls) << c.what;
    }
}

// The working copy is replaced at every start: no waiting for the disk, no journal file.
TEST(SqlDatabaseTest, TheWorkingCopyRunsWithoutSyncOrJournalFile) {
    StoreFixture f;
    EXPECT_EQ(f.db->selectValue("pragma_journal_mode", "journal_mode", "1"), "memory");
    EXPECT_EQ(f.db->selectValue("pragma_synchronous", "synchronous", "1"), "0");
    // "rowid" as a condition holds for each row whose rowid is not zero, so this updates the whole
    // table.
    EXPECT_TRUE(f.db->updateRows("Ostrel", "value='x'", "rowid"));
    EXPECT_FALSE(std::filesystem::exists(f.dbPath + "-journal"));
}

TEST(SqlDatabaseTest, NetworkPathIsLoggedWithItsRemoteName) {
    StoreFixture f(sql_bit::kLog);
    f.db->close();
    EXPECT_FALSE(f.db->open("//fileserver/configs/data.db", ""));
    // The path is still known as a network share after the failed open.
    EXPECT_TRUE(f.db->isNetworkShare());
    // The remote name is cut down to the server: //fileserver/configs/data.db is logged as
    // //fileserver.
    EXPECT_NE(f.sqlLog().find("NetDrive connection failed: //fileserver\r\n"), std::string::npos)
        << f.sqlLog();
}

TEST(SqlDatabaseTest, OpensWithTheCollationExtension) {
    StoreFixture f(sql_bit::kLog);
    EXPECT_EQ(f.db->collationClause(), "COLLATE RMNOCASE");
    const std::string log = f.sqlLog();
    EXPECT_NE(log.find("SQLite database: " + f.dbPath + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Unifuzz file: " + test::collationLibraryPath() + "\r\n"), std::string::npos)
        << log;
    // Searching for both lines as one text also fixes their order. Only the major version is
    // compared, so another SQLite 3 release passes.
    EXPECT_NE(log.find("SQLite connection open\r\nSQLite version: 3."), std::string::npos) << log;
    EXPECT_TRUE(f.shell.calls.empty());
}

TEST(SqlDatabaseTest, CollationComparesUnicodeWithoutCase) {
    StoreFixture f;
    struct Pair {
        const char* a;
        const char* b;
        bool equal;
    };
    // Folding works character by character: ß is not expanded to SS, so Straße and STRASSE differ.
    // The pair a and ab guards against stopping at the shorter text, and \xFF, which is not valid
    // UTF-8, must still equal itself.
    const Pair pairs[] = {
        {"É", "é", true},
        {"Ő", "ő", true},
        {"ÁRVÍZTŰRŐ", "árvíztűrő", true},
        {"Straße", "STRASSE", false},
        {"Ωμέγα", "ΩΜΈΓΑ", true},
        {"Жук", "жук", true},
        {"abc", "abd", false},
        {"a", "ab", false},
        {"\xFF", "\xFF", true},
    };
    for (const Pair& p : pairs) {
        // The subquery stands in the place of the table and gives the two bound texts the names a
        // and b. COLLATE binds tighter than =, so it belongs to b, and SQLite then uses it for the
        // whole comparison.
        const std::string equal =
            f.db->selectValue("(SELECT ?1 AS a, ?2 AS b)", "a = b COLLATE RMNOCASE", "1",
                              {std::string(p.a), std::string(p.b)});
        EXPECT_EQ(equal, p.equal ? "1" : "0") << p.a << " / " << p.b;
    }
    // Plain NOCASE folds only ASCII: this is what the extension adds.
    EXPECT_EQ(f.db->selectValue("(SELECT 'É' AS a)", "a = 'é' COLLATE NOCASE", "1"), "0");
    // Sorting puts accented capitals next to their small letters.
    ResultSet rows;
    ASSERT_TRUE(f.db->selectRows(
        rows,
        query(13,
              "SELECT x FROM (SELECT 'éb' AS x UNION SELECT 'Éa' UNION SELECT 'ÉC') ORDER BY x "
              "COLLATE RMNOCASE")));
    // The second letters decide, a before b before C, because É and é count as equal. Sorted by
    // bytes the order would be ÉC, Éa, éb.
    EXPECT_EQ(rows.cellText(1, 1), "Éa");
    EXPECT_EQ(rows.cellText(2, 1), "éb");
    EXPECT_EQ(rows.cellText(3, 1), "ÉC");
}

TEST(SqlDatabaseTest, WorksWithoutTheExtension) {
    StoreFixture f(kLogAndBox);
    f.db->close();
    f.shell.calls.clear();
    // A collation library that cannot be loaded does not fail the open; it costs one message and
    // changes the clause.
    ASSERT_TRUE(f.db->open(f.dbPath, f.dir.file("missing/unifuzz.so")));
    // Queries have to take the clause from here instead of writing RMNOCASE themselves, since
    // SQLite refuses a statement that names an unknown collation.
    EXPECT_EQ(f.db->collationClause(), "COLLATE NOCASE");
    ASSERT_EQ(f.shell.calls.size(), 1u);
    // rfind with position 0 tests the beginning only. The text after the title comes from loading
    // the library and is not fixed here.
    EXPECT_EQ(f.shell.calls[0].rfind("message [UNIFUZZ] ", 0), 0u) << f.shell.calls[0];
    // Reads and writes work; only the collation is missing.
    EXPECT_TRUE(f.db->updateRows("Ostrel", "value=?1", "id=1001", {std::string("x")}));
    EXPECT_EQ(f.db->selectValue("Ostrel", "value", "id=1001"), "x");
    ResultSet rows;
    EXPECT_TRUE(f.db->selectRows(
        rows, query(12, "name", "Ostrel", "ORDER BY name " + f.db->collationClause())));
    EXPECT_EQ(rows.rowCount(), 8);
}

TEST(SqlDatabaseTest, ExecuteRunsOnlyTheFirstStatement) {
    StoreFixture f;
    EXPECT_TRUE(
        f.db->executeStatement("UPDATE Ostrel SET value='first' WHERE id=1001; "
                               "UPDATE Ostrel SET value='second' WHERE id=1002"));
    EXPECT_EQ(f.column("Ostrel", "value", 1001), "first");
    // NULL shows that the second UPDATE was dropped, although the call as a whole returned true.
    EXPECT_EQ(f.column("Ostrel", "value", 1002), std::nullopt);
    // Text without any statement, empty or only a comment, counts as a failure and not as a
    // success that did nothing.
    EXPECT_FALSE(f.db->executeStatement(""));
    EXPECT_FALSE(f.db->executeStatement("  -- nothing\r\n"));
}

TEST(SqlDatabaseTest, ValuesAreBoundNotFormatted) {
    StoreFixture f(sql_bit::kLog);
    // If this text were pasted into the statement, its quote and bracket would end the value and
    // the rest would run as SQL. Bound, it comes back unchanged and can be searched for.
    const std::string hostile = "x'); DROP TABLE Ostrel; -- secret-6817";
    EXPECT_TRUE(f.db->updateRows("Ostrel", "value=?1", "id=?2", {hostile, std::int64_t{1001}}));
    EXPECT_EQ(f.column("Ostrel", "value", 1001), hostile);
    EXPECT_EQ(f.db->selectValue("Ostrel", "id", "value=?1", {hostile}), "1001");
    const std::string log = f.sqlLog();
    // The log shows the statement with its placeholders, so values such as the marker in this text
    // do not reach it.
    EXPECT_NE(log.find("UPDATE Ostrel SET value=?1\r\nWHERE id=?2"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret-6817"), std::string::npos) << log;
}

// Values bound one at a time: a text is stored byte for byte (an empty one as the empty text,
// not NULL), a run leaves nothing bound for the next, and a value that cannot be bound fails
// the run instead of running it with the value missing.
TEST(SqlDatabaseTest, ValuesBoundOneAtATime) {
    StoreFixture f(kLogAndBox);
    PreparedStatement update = f.db->prepare(query(6, "Ostrel", "value=?1", "id=?2"));
    ASSERT_TRUE(update.isValid());
    // The length is needed: without it the string would end at the NUL. The six bytes are i, t, ',
    // s, NUL and \xFF.
    const std::string bytes("it's\0\xFF", 6);
    EXPECT_TRUE(update.bindText(1, bytes) && update.bindNumber(2, 1001) && update.step());
    EXPECT_EQ(f.column("Ostrel", "value", 1001), bytes);
    // A default string_view has a null data pointer, and SQLite binds a null pointer as NULL. The
    // empty text therefore needs care in bindText to arrive as ''.
    EXPECT_TRUE(update.bindText(1, std::string_view()) && update.bindNumber(2, 1001) &&
                update.step());
    // Asks for IS NULL because selectValue would answer "" for NULL and for the empty text alike.
    EXPECT_EQ(f.db->selectValue("Ostrel", "value IS NULL", "id=1001"), "0");
    EXPECT_TRUE(update.bindNumber(2, 1001) && update.step());  // ?1 unbound again: NULL
    EXPECT_EQ(f.db->selectValue("Ostrel", "value IS NULL", "id=1001"), "1");

    EXPECT_FALSE(update.bindNumber(3, 1));  // no such placeholder
    // The failed bind is remembered, so step refuses to run. Both failures together leave one
    // message.
    EXPECT_FALSE(update.step());
    EXPECT_EQ(f.shell.calls, std::vector<std::string>{"message [SQLITE BIND] column index out of "
                                                      "range (25)"});
    // The refused step also clears the failure: the same statement accepts new values and runs
    // again.
    EXPECT_TRUE(update.bindText(1, "next") && update.bindNumber(2, 1001) && update.step());
    EXPECT_EQ(f.column("Ostrel", "value", 1001), "next");
}

TEST(SqlDatabaseTest, ErrorsAreReportedByTitle) {
    struct ErrorCase {
        const char* what;
        StatementPieces pieces;
        bool isQuery;
        // The one message expected. Failures in prepare and in the step of a statement end with
        // SQLite's result code in brackets, 19 for a constraint; the unknown statement id and the
        // failing query step carry none.
        std::string expectedCall;
        std::string lastError;  // SQLite's own text, kept for the user's message
    };
    const ErrorCase cases[] = {
        {"statement id 17", query(17, "x"), false,
         "message [SQLITE PREPARE] not defined SQL_STMT_ID", "not defined SQL_STMT_ID"},
        {"statement id 17 as query", query(17, "x"), true,
         "message [SQLITE PREPARE] not defined SQL_STMT_ID", "not defined SQL_STMT_ID"},
        {"unknown table", query(6, "Nope", "value=1", "rowid"), false,
         "message [SQLITE PREPARE] no such table: Nope (1)", "no such table: Nope"},
        {"unknown column", query(10, "nope", "Ostrel", "rowid"), true,
         "message [SQLITE PREPARE] no such column: nope (1)", "no such column: nope"},
        {"constraint on step", query(0, "INSERT INTO Ostrel (id) VALUES (1001)"), false,
         "message [SQLITE STEP] UNIQUE constraint failed: Ostrel.id (19)",
         "UNIQUE constraint failed: Ostrel.id"},
        {"query step error", query(13, "SELECT abs(-9223372036854775807 - 1)"), true,
         "message [SQLITE SELECT] integer overflow", "integer overflow"},
    };
    for (const ErrorCase& c : cases) {
        // A new fixture for each case, since messages and the last error would otherwise carry
        // over from the case before.
        StoreFixture f(kLogAndBox);
        EXPECT_EQ(f.db->lastError(), "") << c.what;
        ResultSet rows;
        const bool ok = c.isQuery ? f.db->selectRows(rows, c.pieces) : f.db->runStatement(c.pieces);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(f.db->lastError(), c.lastError) << c.what;
        EXPECT_EQ(f.shell.calls, std::vector<std::string>{c.expectedCall}) << c.what;
        // "message [" is 9 characters long, so the title runs from position 9 up to the bracket.
        // For "message [SQLITE STEP] ..." the bracket is at 20 and 11 characters are taken.
        const std::string title = c.expectedCall.substr(9, c.expectedCall.find(']') - 9);
        EXPECT_NE(f.sqlLog().find("ERROR - " + title + " / "), std::string::npos) << c.what;
    }
    // Without bit 32 nothing is shown.
    StoreFixture quiet(sql_bit::kLog);
    EXPECT_FALSE(quiet.db->runStatement(query(17, "x")));
    EXPECT_TRUE(quiet.shell.calls.empty());
}

// A query run again with the same text reuses its statement: each run binds its own values,
// sees the table as it is now, and cells read as SQLite's own text of them.
TEST(SqlDatabaseTest, RepeatedQueriesSeeTheirOwnValuesAndTheCurrentRows) {
    StoreFixture f;
    const StatementPieces byValue = query(10, "id, value", "Ostrel", "value=?1 ORDER BY id");
    ResultSet rows;
    f.exec("UPDATE Ostrel SET value='a' WHERE id=1001");
    f.exec("UPDATE Ostrel SET value='b' WHERE id=1002");
    ASSERT_TRUE(f.db->selectRows(rows, byValue, {std::string("a")}));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.cellText(1, 1), "1001");
    {
        // The bound text goes out of scope before the next run.
        const std::string b = "b";
        // If the value of the first run were still bound, this would find row 1001 again.
        ASSERT_TRUE(f.db->selectRows(rows, byValue, {b}));
        EXPECT_EQ(rows.cellText(1, 1), "1002");
    }
    f.exec("UPDATE Ostrel SET value='a' WHERE id=1002");
    ASSERT_TRUE(f.db->selectRows(rows, byValue, {std::string("a")}));
    // The change came over the other connection after the statement was prepared; the reused
    // statement must still find both 1001 and 1002.
    EXPECT_EQ(rows.rowCount(), 2);

    // Integers, reals, NULL and text with a NUL byte read as before.
    const StatementPieces cells =
        query(13,
              "SELECT 42, -9223372036854775807 - 1, 2.5, 1e300, NULL, 'x' || char(0) || 'y', "
              "CAST('bytes' AS BLOB)");
    // The first run prepares the statement and the second reuses it; both must give the same text.
    // The second cell is the smallest 64-bit integer, whose positive counterpart does not fit in
    // 64 bits.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(f.db->selectRows(rows, cells));
        EXPECT_EQ(rows.cellText(1, 1), "42");
        EXPECT_EQ(rows.cellText(1, 2), "-9223372036854775808");
        EXPECT_EQ(rows.cellText(1, 3), "2.5");
        EXPECT_EQ(rows.cellText(1, 4), "1.0e+300");
        EXPECT_EQ(rows.cellText(1, 5), "");
        EXPECT_EQ(rows.cellText(1, 6), "x");
        EXPECT_EQ(rows.cellText(1, 7), "bytes");
    }

    // A statement whose table went away fails, and runs again once the table is back.
    f.exec("CREATE TABLE Extra (n INTEGER)");
    f.exec("INSERT INTO Extra VALUES (7)");
    const StatementPieces extra = query(12, "n", "Extra");
    ASSERT_TRUE(f.db->selectRows(rows, extra));
    f.exec("DROP TABLE Extra");
    // The kept statement refers to a table that is gone, so the run fails. That failure must not
    // spoil the later run with the same text.
    EXPECT_FALSE(f.db->selectRows(rows, extra));
    f.exec("CREATE TABLE Extra (n INTEGER)");
    f.exec("INSERT INTO Extra VALUES (8)");
    ASSERT_TRUE(f.db->selectRows(rows, extra));
    // 8 and not 7: the row comes from the new table, not from anything kept of the old one.
    EXPECT_EQ(rows.cellText(1, 1), "8");

    // More texts than are kept, then the first again; the connection still closes and reopens.
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(f.db->selectRows(rows, query(13, "SELECT " + std::to_string(n))));
    // The twelve other texts have pushed this one out, so it is prepared anew and must behave as
    // before.
    ASSERT_TRUE(f.db->selectRows(rows, byValue, {std::string("a")}));
    EXPECT_EQ(rows.rowCount(), 2);
    f.db->close();
    ASSERT_TRUE(f.db->open(f.dbPath, ""));
    // A prepared statement belongs to the connection that made it. After closing and opening
    // again, the same text has to be prepared on the new connection.
    ASSERT_TRUE(f.db->selectRows(rows, byValue, {std::string("a")}));
    EXPECT_EQ(rows.rowCount(), 2);
}

TEST(SqlDatabaseTest, WriteToReadOnlyDatabaseFails) {
    StoreFixture f(kLogAndBox);
    ASSERT_TRUE(f.db->executeStatement("PRAGMA query_only=1"));
    EXPECT_FALSE(f.db->updateRows("Ostrel", "value='x'", "rowid"));
    ASSERT_EQ(f.shell.calls.size(), 1u);
    EXPECT_EQ(f.shell.calls[0], "message [SQLITE STEP] attempt to write a readonly database (8)");
    EXPECT_EQ(f.column("Ostrel", "value", 1001), std::nullopt);
}

TEST(SqlDatabaseTest, BusyDatabaseIsRetriedThenGivenUp) {
    StoreFixture f(kLogAndBox);
    f.exec("BEGIN EXCLUSIVE");  // another connection holds the database
    int waits = 0;
    // The hook takes the place of the real waiting, so the test does not sleep. It runs between
    // two attempts, and releasing the lock on the third wait lets the next attempt succeed.
    f.db->setBusyWait([&](int ms) {
        EXPECT_EQ(ms, SqlDatabase::kBusyWaitMs);
        if (++waits == 3) f.exec("COMMIT");
    });
    EXPECT_TRUE(f.db->updateRows("Ostrel", "value='after'", "id=1001"));
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(f.column("Ostrel", "value", 1001), "after");
    EXPECT_TRUE(f.shell.calls.empty());

    f.exec("BEGIN EXCLUSIVE");
    waits = 0;
    f.db->setBusyWait([&](int) { ++waits; });
    EXPECT_FALSE(f.db->updateRows("Ostrel", "value='never'", "id=1001"));
    // With the lock held throughout, the number of waits is bounded; then the call fails with code
    // 5, and the one message appears only at the end, not once per attempt.
    EXPECT_EQ(waits, SqlDatabase::kBusyMaxWaits);
    EXPECT_EQ(f.shell.calls,
              std::vector<std::string>{"message [SQLITE STEP] database is locked (5)"});
    f.exec("COMMIT");
    // Still the value of the first half: the update that was given up wrote nothing.
    EXPECT_EQ(f.column("Ostrel", "value", 1001), "after");
}

TEST(SqlDatabaseTest, QueryTimesAndMemoryAreLogged) {
    StoreFixture f(sql_bit::kLog | sql_bit::kQueryTime | sql_bit::kMemoryEnd);
    ResultSet rows;
    ASSERT_TRUE(f.db->selectRows(rows, query(9, "", "Ostrel")));
    const std::string log = f.sqlLog();
    EXPECT_NE(log.find("SELECT *\r\nFROM Ostrel\r\n"), std::string::npos)
        << log;  // empty list became *
    // The sizes at the start are fixed and compared; the total after "All: " is not. The lines
    // below are matched by their labels only, because times and final sizes vary.
    EXPECT_NE(log.find("INIT > Memory Size > Db: 65536 | Idx: 65536 | All: "), std::string::npos)
        << log;
    EXPECT_NE(log.find("END > Memory Size > Db: "), std::string::npos) << log;
    EXPECT_NE(log.find("SQL query time: "), std::string::npos) << log;
}

// The connection is used by one thread at a time and holds no lock: a start-up step may open it
// and run its first queries on a thread of its own, and once that thread is joined the loop
// thread runs every query, the statements the start-up step left prepared among them.
TEST(SqlDatabaseTest, OpenedOnAStartUpThreadServesTheLoopThread) {
    StoreFixture f;
    f.db->close();
    bool opened = false;
    std::thread startUp([&] {
        opened = f.db->open(f.dbPath, collationLibraryPath());
        f.db->updateRows("Ostrel", "value=?1", "id=?2", {std::string("start"), std::int64_t{1001}});
    });
    // The join comes before opened is read and before the connection is used here, so the two
    // threads never touch them at the same time.
    startUp.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(f.column("Ostrel", "value", 1001), "start");
    // The text is the same as on the start-up thread, so the statement prepared there can serve
    // here. The two ids alternate, which would expose a value left over from the previous run. The
    // last round is i = 199, hence "199" in both rows.
    for (int i = 0; i < 200; ++i) {
        f.db->updateRows("Ostrel", "value=?1", "id=?2", {std::to_string(i), std::int64_t{1001}});
        f.db->updateRows("Ostrel", "value=?1", "id=?2", {std::to_string(i), std::int64_t{1002}});
    }
    EXPECT_EQ(f.column("Ostrel", "value", 1001), "199");
    EXPECT_EQ(f.column("Ostrel", "value", 1002), "199");
    EXPECT_EQ(f.db->selectValue("Ostrel", "value", "id=?1", {std::int64_t{1002}}), "199");
}

}  // namespace
