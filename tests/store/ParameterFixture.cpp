/*
 * Builds a small SQLite file with the same rows in two tables and puts settings, a log and an open
 * SqlDatabase around it. The constructor works in order of need: init.ini before the settings, the
 * settings before the log, the log and the filled file before the database. A second, bare
 * connection to the same file then serves cell, column and exec, so tests can prepare and inspect
 * rows without going through the code they test. Failed SQL in the set-up throws instead of
 * leaving a half-built fixture.
 */
#include "ParameterFixture.h"

#include <stdexcept>

namespace ostrel::test {
namespace {

// Positions 6-8, 13 and 15-18 hold the value columns, the flags and two further columns.
constexpr const char* kColumnsV1 =
    "id INTEGER PRIMARY KEY, section TEXT, parameter TEXT, name TEXT, value TEXT, "
    "device_value TEXT, file_value TEXT, default_value TEXT, type INTEGER, max_length INTEGER, "
    "min_value INTEGER, max_value INTEGER, enable INTEGER, help TEXT, basic INTEGER, "
    "write_default INTEGER, unit TEXT, choices TEXT";

void check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

// NULL and empty text must stay distinct: a NULL section and parameter make a group header, while
// an empty default is a real value. SQLITE_TRANSIENT makes SQLite copy the text.
void bindOptional(sqlite3_stmt* st, int index, const std::optional<std::string>& text) {
    if (text) {
        sqlite3_bind_text(st, index, text->c_str(), -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(st, index);
    }
}

void createTable(sqlite3* db, const std::string& table, bool withV1Id,
                 const std::vector<FixtureRow>& rows) {
    // v1_id goes last, so the other columns keep the same positions in both tables.
    const std::string columns = std::string(kColumnsV1) + (withV1Id ? ", v1_id INTEGER" : "");
    check(sqlite3_exec(db, ("CREATE TABLE " + table + " (" + columns + ")").c_str(), nullptr,
                       nullptr, nullptr),
          db);
    // value, device_value and file_value are not named here and start as NULL in every row.
    // Placeholder ?8 exists only with v1_id.
    const std::string insert =
        "INSERT INTO " + table +
        " (id, section, parameter, name, default_value, type, max_length, enable, help, "
        "basic, write_default" +
        (withV1Id ? ", v1_id" : "") + ") VALUES (?1, ?2, ?3, ?4, ?5, 24, 100, ?6, 'help', 1, ?7" +
        (withV1Id ? ", ?8" : "") + ")";
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), db);
    for (const FixtureRow& row : rows) {
        sqlite3_bind_int(st, 1, row.id);
        bindOptional(st, 2, row.section);
        bindOptional(st, 3, row.parameter);
        sqlite3_bind_text(st, 4, row.name.c_str(), -1, SQLITE_TRANSIENT);
        bindOptional(st, 5, row.defaultValue);
        sqlite3_bind_int(st, 6, row.enable);
        sqlite3_bind_int(st, 7, row.writeDefault);
        if (withV1Id) {
            if (row.v1Id) {
                sqlite3_bind_int(st, 8, *row.v1Id);
            } else {
                // sqlite3_reset keeps old bindings, so without this NULL a row with no v1Id would
                // inherit the number of the row before it.
                sqlite3_bind_null(st, 8);
            }
        }
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

}  // namespace

// The rows cover the special cases: two headers, an empty default (1003), a disabled row (1102),
// write_default set (1101) and a default with an apostrophe (1103).
std::vector<FixtureRow> defaultFixtureRows() {
    return {
        {1000, std::nullopt, std::nullopt, "Servers", std::nullopt, 1, 0, std::nullopt},
        {1001, "SERVER", "ip", "Server IP", "10.0.0.1", 1, 0, 2001},
        {1002, "SERVER", "port", "Server port", "5000", 1, 0, 2002},
        {1003, "SERVER", "key", "Server key", "", 1, 0, std::nullopt},
        {1100, std::nullopt, std::nullopt, "Network", std::nullopt, 1, 0, std::nullopt},
        {1101, "NET", "dhcp", "DHCP", "1", 1, 1, 2101},
        {1102, "NET", "hidden", "Hidden", "7", 0, 0, 2102},
        {1103, "NET", "name", "Name", "it's", 1, 0, 2103},
    };
}

void createParameterDatabase(const std::string& path, const std::vector<FixtureRow>& rows) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db);
    createTable(db, "Ostrel", false, rows);
    createTable(db, "Ostrel_v2", true, rows);
    sqlite3_close(db);
}

std::string collationLibraryPath() {
    return std::string(OSTREL_PROGRAM_DIR) + "/unifuzz.so";
}

StoreFixture::StoreFixture(int sqlBits, const std::vector<FixtureRow>& rows) {
    // Format 16: bare entries, each ending with a line end.
    dir.write("init.ini",
              "[DEBUG]\r\nSql=" + std::to_string(sqlBits) + "\r\nFormat=16\r\nSeparateLog=0\r\n");
    settings =
        std::make_unique<Settings>(SettingsFiles{dir.file("prog-init.ini"), dir.file("init.ini"),
                                                 dir.file("gui.ini"), dir.file("defaults.ini")});
    log = std::make_unique<DebugLog>(*settings, dir.str(), shell, clock);
    log->setUp();
    log->open(false, nullptr);
    dbPath = dir.file("data.db");
    createParameterDatabase(dbPath, rows);
    db = std::make_unique<SqlDatabase>(shell, *log);
    if (!db->open(dbPath, collationLibraryPath()))
        throw std::runtime_error("fixture database does not open");
    // Opened last, after the steps that can throw, because the destructor does not run for a
    // constructor that throws. Without the create flag a missing file is not made anew.
    sqlite3_open_v2(dbPath.c_str(), &m_check, SQLITE_OPEN_READWRITE, nullptr);
}

StoreFixture::~StoreFixture() {
    sqlite3_close(m_check);
    // The database holds a reference to the log, so it has to go before the log is closed.
    db.reset();
    log->close(false);
}

std::string StoreFixture::sqlLog() const {
    return TempDir::read(log->fileName(LogKind::Sql));
}

std::optional<std::string> StoreFixture::cell(const std::string& sql) const {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(m_check, sql.c_str(), -1, &st, nullptr), m_check);
    std::optional<std::string> out;
    // NULL and no row both give nullopt. The byte count is asked for after the text, so it is the
    // length of the UTF-8 form.
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
        out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                          static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

std::optional<std::string> StoreFixture::column(const std::string& table, const std::string& name,
                                                int id) const {
    return cell("SELECT " + name + " FROM " + table + " WHERE id=" + std::to_string(id));
}

void StoreFixture::exec(const std::string& sql) const {
    check(sqlite3_exec(m_check, sql.c_str(), nullptr, nullptr, nullptr), m_check);
}

}  // namespace ostrel::test
