#pragma once
// The SQL access layer: the one SQLite connection of the program, the numbered statement
// templates, the busy/locked retry, the error report and the query loop that fills result
// sets.
//
// Thread rule: every operation runs on the loop thread, where the device replies are parsed
// too, so neither the layer nor the connection holds a lock. The one exception is the opening
// at start-up, which may run on a second thread while nothing else uses the database (see
// opensWithoutAsking); the connection is handed over once that step is joined: one thread at
// a time. A result set is filled by one query at a time, and the statements of recent queries
// are kept prepared for their next run until the connection closes.
//
// Values never become statement text: a statement names them with "?" placeholders (or "?N")
// and the values are bound when it runs, so the SQL log shows the placeholders only.
//
// The database the program opens is its working copy of the shipped catalogue, replaced at
// every start, whose values never carry over: it runs without waiting for the disk
// (synchronous=OFF) and keeps its rollback journal in memory (journal_mode=MEMORY).
#include "store/ResultSet.h"
#include "store/StatementTemplates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ostrel {

class DebugLog;
class Shell;

// A value bound to a placeholder: NULL, an integer, a real or a text (UTF-8, any bytes).
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
// Bound to the placeholders in order (?1, ?2, ...).
using SqlParams = std::vector<SqlValue>;

// Bits of [DEBUG] Sql.
namespace sql_bit {
inline constexpr int kLog = 1;          // statements and events to the SQL log
inline constexpr int kMessageBox = 32;  // errors also as a message box
inline constexpr int kQueryTime = 64;   // query times; a missing database file is reported
inline constexpr int kMemoryEnd = 128;  // result set memory after each query
}  // namespace sql_bit

class SqlDatabase;

// A statement prepared once and run many times with different values (one row update per
// configuration pair, for example). It must not outlive its database.
class PreparedStatement {
public:
    PreparedStatement() = default;
    ~PreparedStatement();
    PreparedStatement(PreparedStatement&& other) noexcept;
    PreparedStatement& operator=(PreparedStatement&& other) noexcept;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // Binds the values, steps once with the busy/locked retry and readies the statement for
    // the next run. False when it could not run.
    bool run(const SqlParams& params);

    // The same one value at a time, for runs that keep no list of values: a text is bound
    // without a copy, so it must stay as it is until step(). False when the value could not
    // be bound (then step() fails too).
    bool bindText(int index, std::string_view text);
    bool bindNull(int index);
    bool bindNumber(int index, std::int64_t number);
    // Steps once with the busy/locked retry and readies the statement for the next run, its
    // values unbound. False when a value could not be bound or the step failed.
    bool step();

private:
    friend class SqlDatabase;
    bool bound(int code);
    PreparedStatement(SqlDatabase* database, sqlite3_stmt* statement)
        : m_database(database), m_statement(statement) {}
    void finish();

    SqlDatabase* m_database = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    bool m_bindFailed = false;
};

class SqlDatabase {
public:
    static constexpr int kBusyWaitMs = 50;
    static constexpr int kBusyMaxWaits = 100;
    // Waits between two tries of a busy or locked statement.
    using BusyWait = std::function<void(int milliseconds)>;

    SqlDatabase(Shell& shell, DebugLog& log);
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens the database file (it must exist), checks it (a quick integrity check, so that a
    // file with a valid header but damaged pages fails here rather than at some later
    // statement) and, when a path is given, loads the collation extension from it. False when
    // the database cannot be used; a missing or unloadable extension leaves the database open
    // with "COLLATE NOCASE".
    bool open(const std::string& databasePath, const std::string& extensionPath);
    // Whether opening this file asks the user nothing: no network share to connect and no
    // failure shown as a message box ([DEBUG] Sql bit 32). Such an opening reaches only the
    // database and the SQL log, so it may run on a thread of its own.
    bool opensWithoutAsking(const std::string& databasePath) const;
    bool isOpen() const;
    bool isNetworkShare() const { return m_networkShare; }
    void close();

    // "COLLATE NOCASE", or "COLLATE RMNOCASE" once the extension is loaded.
    std::string collationClause() const;

    bool beginTransaction();
    bool commitTransaction();
    // Undoes everything since beginTransaction.
    bool rollbackTransaction();

    // SQLite's own text of the last failure (of the opening, a statement or a query), such as
    // "database disk image is malformed"; empty when nothing failed since the opening.
    std::string lastError() const;

    // Runs the first statement of the text (statement id 0); an empty text does nothing.
    bool executeStatement(std::string_view text, const SqlParams& params = {});
    // UPDATE table SET assignments WHERE condition (id 6). Every row: condition "rowid".
    bool updateRows(std::string_view table, std::string_view assignments,
                    std::string_view condition, const SqlParams& params = {});
    // Any statement of the template table. Query ids (8 to 13) are only prepared here.
    bool runStatement(const StatementPieces& pieces, const SqlParams& params = {});
    // A query into the caller's result set. For ids 9 to 13 an empty column list becomes "*".
    bool selectRows(ResultSet& rows, const StatementPieces& pieces, const SqlParams& params = {});
    // Cell (1, 1) of SELECT column FROM table WHERE condition; empty when the query failed or
    // found no row.
    std::string selectValue(std::string_view table, std::string_view column,
                            std::string_view condition, const SqlParams& params = {});
    // Prepares a statement of the template table for repeated runs; invalid on failure.
    PreparedStatement prepare(const StatementPieces& pieces);

    // The SQLite handle, for tests and benchmarks that compare with the bare library.
    sqlite3* handle() const { return m_db; }
    // Replaces the wait between busy retries (the default sleeps).
    void setBusyWait(BusyWait wait) { m_busyWait = std::move(wait); }

private:
    friend class PreparedStatement;

    int debugBits() const;
    void log(const std::string& line) const;
    void reportError(const std::string& title, const std::string& text) const;
    // Keeps SQLite's text of the failure as the last error and gives "%s (%d)" for reports.
    std::string recordError(int code);
    void recordError(std::string text);
    bool build(const StatementPieces& pieces, std::string& statement);
    bool prepareText(const std::string& statement, sqlite3_stmt*& prepared);
    bool bind(sqlite3_stmt* prepared, const SqlParams& params);
    bool stepOnce(sqlite3_stmt* prepared);
    bool runQuery(ResultSet& rows, const std::string& statement, const SqlParams& params);
    bool fillRows(ResultSet& rows, sqlite3_stmt* prepared);
    // A query statement prepared earlier for the same text, or a new one (kept for the next
    // run); null when it cannot be prepared.
    sqlite3_stmt* cachedQuery(const std::string& statement);
    void dropCachedQuery(sqlite3_stmt* prepared);
    void finalizeCachedQueries();
    void waitBusy(int& waits);
    bool failOpen();
    bool hasReadableSchema();
    bool passesQuickCheck(std::string& problem);
    void useScratchJournal();
    void loadExtension(const std::string& path);

    Shell& m_shell;
    DebugLog& m_log;
    sqlite3* m_db = nullptr;
    bool m_networkShare = false;
    std::string m_collationClause = "COLLATE NOCASE";
    std::string m_lastError;
    ResultSet m_valueRows;
    BusyWait m_busyWait;
    // The last few query statements, most recent first: a list refilled again and again runs
    // its statement without preparing it each time. Each is reset and its values unbound
    // after its run.
    static constexpr std::size_t kCachedQueries = 8;
    struct CachedQuery {
        std::string text;
        sqlite3_stmt* statement = nullptr;
    };
    std::vector<CachedQuery> m_cachedQueries;
};

}  // namespace ostrel
