/*
 * Exercises ParameterStore from a configuration text to the list of values to write.
 * applyConfigurationText fills file_value or device_value and, depending on the source and job,
 * value; selectParametersToWrite then picks rows to send, and markWritten makes value and
 * device_value agree. The store works through f.db, while set-up and most checks use the fixture's
 * second connection, so they see only what has been committed. The store starts in version 2, so
 * Ostrel_v2 is the table in use until a test changes the main version.
 */
#include "ParameterFixture.h"

#include "core/ProfileFile.h"
#include "core/SettingsKeys.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;
using ostrel::test::StoreFixture;

using Cell = std::optional<std::string>;

struct StoreTest : ::testing::Test {
    StoreFixture f;
    // The store is built from the fixture's database and shell, so it must be declared after f.
    ParameterStore store{*f.db, f.shell, f.codePage, 2};

    Cell value(int id, const char* columnName = "value") {
        return f.column("Ostrel_v2", columnName, id);
    }
    // The text goes into the statement as it is, so it must not contain an apostrophe. An empty
    // optional writes NULL, which differs from empty text.
    void setColumn(int id, const std::string& name, const Cell& v) {
        if (v) {
            f.exec("UPDATE Ostrel_v2 SET " + name + "='" + *v + "' WHERE id=" + std::to_string(id));
        } else {
            f.exec("UPDATE Ostrel_v2 SET " + name + "=NULL WHERE id=" + std::to_string(id));
        }
    }
};

TEST_F(StoreTest, CurrentTableFollowsTheMainVersion) {
    EXPECT_EQ(store.currentTable(), "Ostrel_v2");
    store.setMainVersion(1);
    EXPECT_EQ(store.currentTable(), "Ostrel");
    // A main version of 0 also selects the second table; of the versions tried, only 1 leads to
    // Ostrel.
    store.setMainVersion(0);
    EXPECT_EQ(store.currentTable(), "Ostrel_v2");
}

TEST_F(StoreTest, StartUpResetsBothTables) {
    for (const char* table : {"Ostrel", "Ostrel_v2"}) {
        f.exec(std::string("UPDATE ") + table +
               " SET value='old', device_value='dev', file_value='file'");
    }
    store.resetAtStartUp();
    for (const char* table : {"Ostrel", "Ostrel_v2"}) {
        // IS NOT treats NULL as a value that can be compared, so a NULL left beside a real default
        // is counted too; with <> it would slip through.
        EXPECT_EQ(f.cell(std::string("SELECT count(*) FROM ") + table +
                         " WHERE value IS NOT default_value OR device_value IS NOT NULL OR "
                         "file_value IS NOT NULL"),
                  "0")
            << table;
        // The count would also be 0 if value and default had both been changed, so one default is
        // checked as a literal.
        EXPECT_EQ(f.column(table, "value", 1002), "5000");
    }
}

TEST_F(StoreTest, StartUpResetIsOneTransaction) {
    int commits = 0;
    // A commit hook fires only for its own connection, so it goes on the store's handle and not on
    // the test's. Separate commits for the two tables would give a count of 2. Returning 0 lets
    // the commit proceed.
    sqlite3_commit_hook(
        f.db->handle(),
        [](void* count) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &commits);
    EXPECT_TRUE(store.resetAtStartUp());
    EXPECT_EQ(commits, 1);
    // commits is a local variable, so the hook is removed before it goes out of scope while the
    // connection lives on.
    sqlite3_commit_hook(f.db->handle(), nullptr, nullptr);
}

// The apply rules: source and job code against a pair that the text holds, lacks, or holds
// with an empty value. Row 1002 (default "5000") is the row looked at; its edited value starts
// as `valueBefore`, the other source's column holds "other".
struct ApplyCase {
    const char* what;
    ConfigSource source;
    int job;
    const char* portLine;  // the line of SERVER/port in the text, nullptr: missing
    Cell valueBefore;
    Cell expectedColumn;  // file_value or device_value
    Cell expectedValue;
};

// The source's own column takes the text's value, or the default when the pair is missing or
// empty. A file or job 1 sets value to the same. Job 2 keeps the edited value and fills in the
// default only when it is empty or NULL. Job 11 leaves value alone, even when it is NULL.
TEST_F(StoreTest, ApplyRulesBySourceJobAndPair) {
    const ApplyCase cases[] = {
        {"file, found", ConfigSource::File, 0, "port=7001", "edited", "7001", "7001"},
        {"file, missing", ConfigSource::File, 0, nullptr, "edited", "5000", "5000"},
        {"file, empty", ConfigSource::File, 0, "port=", "edited", "5000", "5000"},
        {"read, found", ConfigSource::Device, 1, "port=7001", "edited", "7001", "7001"},
        {"read, missing", ConfigSource::Device, 1, nullptr, "edited", "5000", "5000"},
        {"read, empty", ConfigSource::Device, 1, "port=", "edited", "5000", "5000"},
        {"write, found: edit kept", ConfigSource::Device, 2, "port=7001", "edited", "7001",
         "edited"},
        {"write, missing: edit kept", ConfigSource::Device, 2, nullptr, "edited", "5000", "edited"},
        {"write, missing, empty edit", ConfigSource::Device, 2, nullptr, "", "5000", "5000"},
        {"write, missing, NULL edit", ConfigSource::Device, 2, nullptr, std::nullopt, "5000",
         "5000"},
        {"write, empty: edit kept", ConfigSource::Device, 2, "port=", "edited", "5000", "edited"},
        {"other job, found", ConfigSource::Device, 11, "port=7001", "edited", "7001", "edited"},
        {"other job, missing", ConfigSource::Device, 11, nullptr, std::nullopt, "5000",
         std::nullopt},
    };
    for (const ApplyCase& c : cases) {
        const bool file = c.source == ConfigSource::File;
        const char* own = file ? "file_value" : "device_value";
        const char* other = file ? "device_value" : "file_value";
        // The cases share one database, so the row is set again for each. The marks stale and
        // other show whether the source's own column was replaced and the other source's column
        // left alone.
        setColumn(1002, "value", c.valueBefore);
        setColumn(1002, own, "stale");
        setColumn(1002, other, "other");
        // SERVER is present in every case, so a missing port means a missing key, not a missing
        // section. The ip line shows that a second row is filled in the same call.
        std::string text = "[SERVER]\r\nip=1.2.3.4\r\n";
        if (c.portLine) text += std::string(c.portLine) + "\r\n";
        ASSERT_TRUE(store.applyConfigurationText(text, c.source, c.job)) << c.what;
        EXPECT_EQ(value(1002, own), c.expectedColumn) << c.what;
        EXPECT_EQ(value(1002, "value"), c.expectedValue) << c.what;
        EXPECT_EQ(value(1002, other), "other") << c.what;
        EXPECT_EQ(value(1001, own), "1.2.3.4") << c.what;
    }
}

TEST_F(StoreTest, ApplyResetsGroupHeadersAndIgnoresUnknownPairs) {
    f.exec("UPDATE Ostrel_v2 SET value='x', file_value='y'");
    // Section and key must match together: port stands under an unknown section and nope under a
    // known one, so neither sets a row. The parameter rows then count as missing from the text and
    // go back to their defaults.
    ASSERT_TRUE(store.applyConfigurationText("[UNKNOWN]\r\nport=1\r\n[SERVER]\r\nnope=2\r\n",
                                             ConfigSource::File, 0));
    EXPECT_EQ(value(1000), std::nullopt);  // header rows are reset, not filled
    EXPECT_EQ(value(1000, "file_value"), std::nullopt);
    EXPECT_EQ(f.cell("SELECT count(*) FROM Ostrel_v2 WHERE section IS NOT NULL AND value IS NOT "
                     "default_value"),
              "0");
    EXPECT_EQ(f.column("Ostrel", "file_value", 1002),
              std::nullopt);  // the other table is untouched
}

TEST_F(StoreTest, ApplyStoresHostileAndLongValuesExactly) {
    const std::string long1000(1000, 'L');
    struct ValueCase {
        std::string inText;  // 8-bit
        std::string stored;  // UTF-8
    };
    // Values are stored up to 1000 characters and the rest is dropped, so CUT disappears; the
    // max_length of 100 in the fixture's rows does not shorten them here. The last case arrives as
    // Windows-1250 bytes and is stored as UTF-8.
    const ValueCase cases[] = {
        {"'lead", "'lead"},
        {"mid'dle", "mid'dle"},
        {"trail'", "trail'"},
        {"''", "''"},
        {"\"quoted\"", "\"quoted\""},
        {"a;b--c", "a;b--c"},
        {"x'); DROP TABLE Ostrel_v2; --", "x'); DROP TABLE Ostrel_v2; --"},
        {long1000, long1000},
        {long1000 + "CUT", long1000},
        {"\xC1rv\xEDzt\xFBr\xF5", "Árvíztűrő"},  // Windows-1250
    };
    for (const ValueCase& c : cases) {
        ASSERT_TRUE(store.applyConfigurationText("[NET]\r\nname=" + c.inText + "\r\n",
                                                 ConfigSource::Device, 1));
        EXPECT_EQ(value(1103, "device_value"), c.stored) << c.inText;
        EXPECT_EQ(value(1103), c.stored) << c.inText;
    }
    // All eight rows are still there, so the DROP TABLE text was stored as data and not run.
    EXPECT_EQ(f.cell("SELECT count(*) FROM Ostrel_v2"), "8");
}

TEST_F(StoreTest, ApplyMatchesNonAsciiSectionsInTheCodePage) {
    // The table holds the names in UTF-8 while the text has them in Windows-1250, where \xC9 is É
    // and \xE9 is é. Without conversion the pair would count as missing and file_value would be
    // the default 0.
    const std::vector<test::FixtureRow> rows = {
        {1001, "SZÉL", "érték", "Wind", "0", 1, 0, std::nullopt}};
    StoreFixture g(0, rows);
    ParameterStore other(*g.db, g.shell, g.codePage, 2);
    ASSERT_TRUE(
        other.applyConfigurationText("[SZ\xC9L]\r\n\xE9rt\xE9k=\xF5\r\n", ConfigSource::File, 0));
    EXPECT_EQ(g.column("Ostrel_v2", "file_value", 1001), "ő");
}

// Every byte a value can hold (a zero byte ends the text, CR and LF end the line) goes from a
// device text into the store and comes back unchanged for the write line, the bytes the code
// page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98 in Windows-1250) among them.
TEST_F(StoreTest, EveryValueByteComesBackInTheWriteLine) {
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    // The first apply puts read into both value and device_value. The second comes from a file and
    // changes value but not device_value, so the row differs from the device and is chosen for
    // writing.
    ASSERT_TRUE(store.applyConfigurationText("[NET]\r\nname=read\r\n", ConfigSource::Device,
                                             ParameterStore::kJobRead));
    ASSERT_TRUE(
        store.applyConfigurationText("[NET]\r\nname=" + bytes + "\r\n", ConfigSource::File, 0));
    EXPECT_EQ(value(1103), f.codePage.toUtf8(bytes));

    ResultSet rows;
    ASSERT_TRUE(store.selectParametersToWrite(rows));
    int row = 1;
    while (row <= rows.rowCount() && rows.cellText(row, 2) != "name") ++row;
    // Stops the test if the row was not chosen, since the loop then ends one past the last row.
    ASSERT_LE(row, rows.rowCount());
    EXPECT_EQ(rows.cellNarrowText(row, 4, f.codePage), bytes);
    // The write line is made from the UTF-8 cell and converted back to the device's code page.
    EXPECT_EQ(f.codePage.fromUtf8(rows.cellText(row, 4)), bytes);
}

TEST_F(StoreTest, ApplyTellsTheShownPageAndShowsFileLoaded) {
    struct PageCase {
        int shown;
        std::vector<std::string> calls;
    };
    const PageCase cases[] = {
        {page::kSettings, {"refresh page 1", "bottom 2 File loaded"}},
        {page::kExpert, {"refresh page 2", "bottom 2 File loaded"}},
        {page::kStatus, {"bottom 2 File loaded"}},
    };
    for (const PageCase& c : cases) {
        f.shell.calls.clear();
        f.shell.shownPage = c.shown;
        // Even an empty text is a successful load. The calls are compared as a whole list, so the
        // refresh must come before the message, and the status page gets no refresh.
        store.applyConfigurationText("", ConfigSource::File, 0);
        EXPECT_EQ(f.shell.calls, c.calls) << c.shown;
    }
}

// A row the database refuses keeps its values and the others are set, but the apply is a
// failure: no "File loaded" goes before the caller's message.
TEST_F(StoreTest, ApplyWithAFailedRowIsAFailure) {
    // The trigger is kept in the database file, so although it is made on the test's connection it
    // also fires for the store's updates. ABORT undoes only the refused statement, which lets the
    // other rows stay set.
    f.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Ostrel_v2 WHEN NEW.id=1002 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    f.shell.shownPage = page::kStatus;
    EXPECT_FALSE(store.applyConfigurationText("[SERVER]\r\nip=1.2.3.4\r\nport=7001\r\n",
                                              ConfigSource::File, 0));
    EXPECT_EQ(value(1001, "file_value"), "1.2.3.4");
    EXPECT_EQ(value(1002, "file_value"), std::nullopt);
    EXPECT_EQ(f.db->lastError(), "refused");
    EXPECT_TRUE(f.shell.callsStartingWith("bottom").empty());
}

TEST_F(StoreTest, ApplyStopsWhenTheRowsCannotBeRead) {
    // The renamed column makes the store's query for the rows fail. It must give up before it
    // refreshes the page, although the settings page is shown.
    f.exec("ALTER TABLE Ostrel_v2 RENAME COLUMN parameter TO param");
    f.shell.shownPage = page::kSettings;
    EXPECT_FALSE(store.applyConfigurationText("[SERVER]\r\nport=1\r\n", ConfigSource::File, 0));
    EXPECT_TRUE(f.shell.calls.empty());
}

TEST_F(StoreTest, WriteSetSelection) {
    // Row 1001: value NULL, device differs from default -> chosen.
    // Row 1002: value differs from device -> chosen.
    // Row 1003: value equals device -> not chosen.
    // Row 1101: write_default 1, never read -> chosen.
    // Row 1102: differs but enable 0 -> never chosen.
    // Row 1103: never read (device NULL), value edited -> not chosen.
    f.exec("UPDATE Ostrel_v2 SET value=NULL, device_value='9.9.9.9' WHERE id=1001");
    f.exec("UPDATE Ostrel_v2 SET value='6000', device_value='5000' WHERE id=1002");
    f.exec("UPDATE Ostrel_v2 SET value='k', device_value='k' WHERE id=1003");
    f.exec("UPDATE Ostrel_v2 SET value='1', device_value=NULL WHERE id=1101");
    f.exec("UPDATE Ostrel_v2 SET value='8', device_value='7' WHERE id=1102");
    f.exec("UPDATE Ostrel_v2 SET value='edited', device_value=NULL WHERE id=1103");
    ResultSet rows;
    ASSERT_TRUE(store.selectParametersToWrite(rows));
    ASSERT_EQ(rows.rowCount(), 3);
    ASSERT_EQ(rows.columnCount(), 5);
    EXPECT_EQ(rows.columnName(1), "section");
    EXPECT_EQ(rows.columnName(5), "write_default");
    EXPECT_EQ(rows.cellText(1, 2), "ip");
    EXPECT_EQ(rows.cellText(1, 3), "10.0.0.1");
    EXPECT_EQ(rows.cellText(1, 4), "");  // NULL value
    EXPECT_EQ(rows.cellText(2, 2), "port");
    EXPECT_EQ(rows.cellText(2, 4), "6000");
    EXPECT_EQ(rows.cellText(3, 2), "dhcp");
    EXPECT_EQ(rows.cellNumber(3, 5), 1);

    // Copying value to device_value removes the differences and gives 1001 a NULL device value.
    // The next update sets that to the default: a NULL value counts as the default, so 1001 is no
    // longer chosen.
    f.exec("UPDATE Ostrel_v2 SET write_default=0, device_value=value");
    f.exec("UPDATE Ostrel_v2 SET device_value=default_value WHERE id=1001");
    EXPECT_TRUE(store.selectParametersToWrite(rows));  // the query ran and found nothing
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(StoreTest, MarkWrittenOnTheCurrentTable) {
    // The rows cover a real edit, an empty value and a NULL value. The edit is copied to
    // device_value; an empty or NULL value is first replaced by the default, and both columns then
    // hold that.
    f.exec("UPDATE Ostrel_v2 SET value='6000', device_value='5000' WHERE id=1002");
    f.exec("UPDATE Ostrel_v2 SET value='', device_value='x' WHERE id=1003");
    f.exec("UPDATE Ostrel_v2 SET value=NULL, device_value=NULL WHERE id=1001");
    f.exec("UPDATE Ostrel_v2 SET value='head' WHERE id=1000");
    f.exec("UPDATE Ostrel SET value='v1', device_value=NULL WHERE id=1002");
    f.shell.shownPage = page::kExpert;
    ASSERT_TRUE(store.markWritten());
    EXPECT_EQ(value(1002), "6000");
    EXPECT_EQ(value(1002, "device_value"), "6000");
    EXPECT_EQ(value(1003), "");  // the default of 1003 is the empty text
    EXPECT_EQ(value(1003, "device_value"), "");
    EXPECT_EQ(value(1001), "10.0.0.1");
    EXPECT_EQ(value(1001, "device_value"), "10.0.0.1");
    EXPECT_EQ(value(1000, "device_value"), std::nullopt);  // header rows untouched
    EXPECT_EQ(f.column("Ostrel", "device_value", 1002), std::nullopt);
    EXPECT_EQ(f.shell.calls, std::vector<std::string>{"refresh page 2"});

    // The same call now works on Ostrel. It also shows that the settings page, unlike the expert
    // page, is not refreshed after a write.
    store.setMainVersion(1);
    f.shell.shownPage = page::kSettings;
    f.shell.calls.clear();
    ASSERT_TRUE(store.markWritten());
    EXPECT_EQ(f.column("Ostrel", "device_value", 1002), "v1");
    EXPECT_TRUE(f.shell.calls.empty());
}

TEST_F(StoreTest, SetParameterValueByIdOrV1IdKeepsEveryByte) {
    // Nothing is cut at 1000 characters here, unlike in an apply, and bytes that are not valid
    // UTF-8 are kept as they are. Empty text is stored as empty, not replaced by the default.
    const std::string values[] = {
        "it's", "'", "a\"b;c--d", std::string(1500, 'z'), "\xFF\xFE not UTF-8 \x81", "", "Ő'ő",
    };
    for (const std::string& v : values) {
        ASSERT_TRUE(store.setParameterValue(KeyColumn::Id, 1002, v));
        EXPECT_EQ(value(1002), v);
        ASSERT_TRUE(store.setParameterValue(KeyColumn::V1Id, 2103, v));
        EXPECT_EQ(value(1103), v);
        // The value is also read through the program's own database class, so its reading path has
        // to keep the bytes as well.
        ResultSet rows;
        StatementPieces p{sql_stmt::kSelectWhere, "value", "Ostrel_v2", "id=1103", 0, 0};
        ASSERT_TRUE(f.db->selectRows(rows, p));
        EXPECT_EQ(rows.cellText(1, 1), v);
    }
    // A value equal to the default is stored like any other.
    ASSERT_TRUE(store.setParameterValue(KeyColumn::Id, 1002, "5000"));
    EXPECT_EQ(value(1002), "5000");
}

TEST_F(StoreTest, SetToDefaultOnlyOnParameterRows) {
    // The header gets a value too, so the last check can tell whether setToDefault reached it; a
    // reset would have made it NULL.
    f.exec("UPDATE Ostrel_v2 SET value='changed'");
    EXPECT_TRUE(store.setToDefault(1002));
    EXPECT_EQ(value(1002), "5000");
    EXPECT_EQ(value(1001), "changed");
    store.setToDefault(1000);
    EXPECT_EQ(value(1000), "changed");
}

TEST_F(StoreTest, DifferenceClass) {
    // 1001: value differs from device (even though it equals the default) -> 1.
    // 1002: never read, value differs from default -> 2.
    // 1003: never read, value equals default -> 0.
    // 1000: header -> 3.
    f.exec("UPDATE Ostrel_v2 SET value='10.0.0.1', device_value='9.9.9.9' WHERE id=1001");
    f.exec("UPDATE Ostrel_v2 SET value='6000', device_value=NULL WHERE id=1002");
    f.exec("UPDATE Ostrel_v2 SET value='', device_value=NULL WHERE id=1003");
    ResultSet rows;
    StatementPieces p{sql_stmt::kSelectWhere, "", "Ostrel_v2", "id<=1003", 0, 0};
    // The class is computed as one more column after id, so it is read from column 2. A device
    // value that is not NULL is compared first; without one, the default decides.
    const std::string columns = "id," + std::string(kDifferenceClassExpression);
    p.a = columns;
    ASSERT_TRUE(f.db->selectRows(rows, p));
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.cellNumber(1, 2), difference_class::kGroupHeader);
    EXPECT_EQ(rows.cellNumber(2, 2), difference_class::kDiffersFromDevice);
    EXPECT_EQ(rows.cellNumber(3, 2), difference_class::kDiffersFromDefault);
    EXPECT_EQ(rows.cellNumber(4, 2), difference_class::kEqual);
}

TEST(NotFoundMarkerTest, TheShippedMarkerHasItsFixedLength) {
    const ProfileFile shipped(std::string(OSTREL_PROGRAM_DIR) + "/" + settings::kShippedFileName);
    const auto marker =
        shipped.read(settings::kNotFoundMarker.section, settings::kNotFoundMarker.key);
    // The size is read through the optional, so the test must stop here if the shipped file has no
    // such entry.
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->size(), settings::kNotFoundMarker.maxLength);
}

}  // namespace
