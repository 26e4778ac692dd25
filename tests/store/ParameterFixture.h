#pragma once
// A tiny parameter database for the store tests: tables Ostrel and Ostrel_v2 with the column
// layout of the catalogue (fixed positions 1-5, 9-12, 14 and 19; the value columns and flags
// in between), a few group headers and parameter rows, and the store objects around it.
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::test {

struct FixtureRow {
    int id;
    std::optional<std::string> section;  // nullopt with parameter: a group header row
    std::optional<std::string> parameter;
    std::string name;
    std::optional<std::string> defaultValue;
    int enable = 1;
    int writeDefault = 0;
    std::optional<int> v1Id;
};

// The rows both tables get unless a test asks for others.
std::vector<FixtureRow> defaultFixtureRows();

// Creates the two tables with the given rows in a new database file.
void createParameterDatabase(const std::string& path, const std::vector<FixtureRow>& rows);

// The path of the collation extension the build placed in the program folder.
std::string collationLibraryPath();

// A temporary working folder with data.db, init.ini (for the [DEBUG] Sql bits), a debug log,
// a recording shell and an open database.
class StoreFixture {
public:
    explicit StoreFixture(int sqlBits = 0,
                          const std::vector<FixtureRow>& rows = defaultFixtureRows());
    ~StoreFixture();
    StoreFixture(const StoreFixture&) = delete;
    StoreFixture& operator=(const StoreFixture&) = delete;

    TempDir dir;
    RecordingShell shell;
    SystemClock clock;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DebugLog> log;
    std::unique_ptr<SqlDatabase> db;
    CodePage codePage;
    std::string dbPath;

    // Text of the SQL log so far.
    std::string sqlLog() const;
    // One cell read with the bare library, nullopt for NULL or no row.
    std::optional<std::string> cell(const std::string& sql) const;
    // A column of the row with that id in a table, nullopt for NULL.
    std::optional<std::string> column(const std::string& table, const std::string& name,
                                      int id) const;
    void exec(const std::string& sql) const;

private:
    sqlite3* m_check = nullptr;
};

}  // namespace ostrel::test
