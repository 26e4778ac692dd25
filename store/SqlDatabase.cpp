/*
 * Turns statement pieces into SQL text, runs it on a single SQLite connection and hands results
 * back as a bool, a string or a filled ResultSet. A call passes through build for the text,
 * prepareText to compile it and bind for the values; then stepOnce runs it, or fillRows copies its
 * rows out. Queries from selectRows keep their compiled statements in a small cache, while
 * runStatement finalizes its own and prepare gives ownership to a PreparedStatement. These all
 * need a successful open first; without a connection they return false or an invalid statement.
 * SQLite failures mostly pass through recordError, which keeps the text for lastError, and
 * reportError, which shows it according to the debug bits.
 */
#include "SqlDatabase.h"

#include "core/DebugLog.h"
#include "core/Shell.h"
#include "store/NetworkShare.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

namespace ostrel {
namespace {

constexpr const char* kCollateNoCase = "COLLATE NOCASE";
constexpr const char* kCollateExtension = "COLLATE RMNOCASE";

// Both codes mean that a lock is in the way and a later try may succeed: BUSY comes from another
// connection, LOCKED from a conflict within this one or a shared cache. The comparison is with
// primary codes, which SQLite returns unless extended result codes are switched on; with those on,
// variants such as SQLITE_BUSY_SNAPSHOT would not match here.
bool isBusy(int code) {
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Measures one statement for the SQL log when [DEBUG] Sql bit 64 is set.
class QueryTimer {
public:
    // The clock is read only when timing is on. Otherwise m_start stays at the clock's epoch, so
    // elapsedMs means something only after enabled() has returned true.
    explicit QueryTimer(bool enabled) : m_enabled(enabled) {
        if (m_enabled) m_start = std::chrono::steady_clock::now();
    }
    bool enabled() const { return m_enabled; }
    unsigned long elapsedMs() const {
        return static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - m_start)
                                              .count());
    }

private:
    bool m_enabled;
    std::chrono::steady_clock::time_point m_start;
};

using Digits = std::array<char, 24>;

// The text of a result cell as sqlite3_column_text gives it, up to its first NUL; NULL reads
// as empty. The buffer holds the digits of an integer.
std::string_view cellText(sqlite3_value* value, Digits& digits) {
    // The view returned owns nothing: it points into the caller's digits or into SQLite's memory
    // for the row, so it must be used before the next step and before the digits are reused.
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER: {
            // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the 24 of
            // Digits always suffice and the error code needs no test. to_chars writes no NUL, so
            // the length comes from end.ptr: -42 gives a view of 3 characters.
            const auto end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                           sqlite3_value_int64(value));
            return std::string_view(digits.data(),
                                    static_cast<std::size_t>(end.ptr - digits.data()));
        }
        default: {
            // The text SQLite gives is NUL-terminated: its length up to the first NUL.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            // SQLite can return null here even for a cell that is not NULL, for instance when
            // memory runs out during the conversion. Building a string_view from a null pointer is
            // undefined, hence the test.
            return text != nullptr ? std::string_view(text) : std::string_view();
        }
    }
}

std::string memoryInUse() {
    return std::to_string(static_cast<unsigned long long>(sqlite3_memory_used()));
}

}  // namespace

// ---- PreparedStatement ----

PreparedStatement::~PreparedStatement() {
    finish();
}

// The member initializers have already set the statement to null, so the finish() inside the
// assignment finds nothing to release.
PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept {
    *this = std::move(other);
}

PreparedStatement& PreparedStatement::operator=(PreparedStatement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is finalized before its pointer is overwritten, or it would
        // leak. The exchanges then leave the source without a statement, so that its destructor
        // does not finalize the one moved here.
        finish();
        m_database = std::exchange(other.m_database, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_bindFailed = std::exchange(other.m_bindFailed, false);
    }
    return *this;
}

void PreparedStatement::finish() {
    if (m_statement == nullptr) return;
    // The return code is ignored because sqlite3_finalize repeats the error of the last step,
    // which has been handled by then. Clearing the pointer afterwards makes a second finish()
    // harmless.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

bool PreparedStatement::run(const SqlParams& params) {
    if (m_statement == nullptr || !m_database->isOpen()) return false;
    // The values are bound with SQLITE_STATIC, so SQLite reads the texts straight from params.
    // Reset and clear therefore run on failure too: no pointer into the caller's list remains, and
    // the next run starts from a fresh statement.
    const bool ok = m_database->bind(m_statement, params) && m_database->stepOnce(m_statement);
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    return ok;
}

bool PreparedStatement::bound(int code) {
    if (code == SQLITE_OK) return true;
    // The failure is remembered until step(), so a caller may ignore the result of each bind call
    // and test step() alone.
    m_bindFailed = true;
    m_database->reportError("SQLITE BIND", m_database->recordError(code));
    return false;
}

bool PreparedStatement::bindText(int index, std::string_view text) {
    if (m_statement == nullptr || !m_database->isOpen()) return false;
    // An empty view may have no characters at all; it still binds the empty text, not NULL.
    return bound(sqlite3_bind_text(m_statement, index, text.data() != nullptr ? text.data() : "",
                                   static_cast<int>(text.size()), SQLITE_STATIC));
}

bool PreparedStatement::bindNull(int index) {
    if (m_statement == nullptr || !m_database->isOpen()) return false;
    return bound(sqlite3_bind_null(m_statement, index));
}

bool PreparedStatement::bindNumber(int index, std::int64_t number) {
    if (m_statement == nullptr || !m_database->isOpen()) return false;
    return bound(sqlite3_bind_int64(m_statement, index, number));
}

bool PreparedStatement::step() {
    if (m_statement == nullptr || !m_database->isOpen()) return false;
    // After a failed bind the statement is not stepped at all, since it would run with a NULL or
    // an older value in that place. The flag is cleared either way, so the failure costs this run
    // and not the next one.
    const bool ok = !m_bindFailed && m_database->stepOnce(m_statement);
    m_bindFailed = false;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    return ok;
}

// ---- SqlDatabase ----

SqlDatabase::SqlDatabase(Shell& shell, DebugLog& log) : m_shell(shell), m_log(log) {
    m_busyWait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

SqlDatabase::~SqlDatabase() {
    close();
}

bool SqlDatabase::isOpen() const {
    return m_db != nullptr;
}

void SqlDatabase::close() {
    if (m_db == nullptr) return;
    // Cached statements belong to this connection and go first. Statements still held by
    // PreparedStatement objects are beyond reach here; sqlite3_close_v2 copes with them by putting
    // off the real release until the last one is finalized, where sqlite3_close would refuse with
    // SQLITE_BUSY.
    finalizeCachedQueries();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

std::string SqlDatabase::collationClause() const {
    return m_collationClause;
}

int SqlDatabase::debugBits() const {
    return m_log.switchBits(LogKind::Sql);
}

void SqlDatabase::log(const std::string& line) const {
    m_log.text(LogKind::Sql, line);
}

// The two bits act independently: a setting of 33 (1 + 32) both logs and shows a box, 1 only logs,
// and 0 reports nothing, leaving the caller with the return value and lastError.
void SqlDatabase::reportError(const std::string& title, const std::string& text) const {
    const int bits = debugBits();
    if (bits & sql_bit::kLog) log("ERROR - " + title + " / " + text);
    if (bits & sql_bit::kMessageBox)
        m_shell.messageBox(text, title, MessageButtons::Ok, MessageIcon::Information);
}

std::string SqlDatabase::recordError(int code) {
    // sqlite3_errmsg describes the latest failed call on the connection, so this must run before
    // another SQLite call replaces the text. The code goes into the returned string alone: a
    // report reads "database is locked (5)" while lastError gives "database is locked".
    recordError(sqlite3_errmsg(m_db));
    return m_lastError + " (" + std::to_string(code) + ")";
}

void SqlDatabase::recordError(std::string text) {
    m_lastError = std::move(text);
}

std::string SqlDatabase::lastError() const {
    return m_lastError;
}

bool SqlDatabase::failOpen() {
    // No connection exists yet at this point, so the text comes from the code itself through
    // sqlite3_errstr and not from sqlite3_errmsg.
    recordError(sqlite3_errstr(SQLITE_CANTOPEN));
    // Bit 64 only lets the report through; reportError still needs bit 1 or 32 to put it anywhere.
    // A setting of 65 writes it to the log, while 64 alone yields nothing visible.
    if (debugBits() & sql_bit::kQueryTime)
        reportError("SQLite database", "Database is not exists!");
    return false;
}

bool SqlDatabase::opensWithoutAsking(const std::string& databasePath) const {
    return !isNetworkPath(databasePath) && (debugBits() & sql_bit::kMessageBox) == 0;
}

// The order matters: the share must be connected before the file can be found, the file is checked
// before its settings are changed, and the extension comes last because its failure does not undo
// the opening. The failures after the connection attempt record their text first and then call
// close(), so isOpen() is false whenever this returns false.
bool SqlDatabase::open(const std::string& databasePath, const std::string& extensionPath) {
    close();
    m_lastError.clear();
    const int bits = debugBits();
    m_networkShare = isNetworkPath(databasePath);
    if (m_networkShare) {
        const std::string remote = networkRemoteName(databasePath);
        disconnectNetworkShare(remote);
        const bool connected =
            connectNetworkShare(remote, "", "", (bits & sql_bit::kMessageBox) != 0, m_shell);
        log(std::string("NetDrive ") + (connected ? "connected" : "connection failed") + ": " +
            remote);
        if (!connected) return failOpen();
    }
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::exists(databasePath, error)) return failOpen();

    if (bits & sql_bit::kLog) log("SQLite database: " + databasePath);
    // Without SQLITE_OPEN_CREATE a missing file is an error and not a new empty database. NOMUTEX
    // drops SQLite's own lock on the connection, which makes the callers responsible for using it
    // from one thread at a time.
    const int code = sqlite3_open_v2(databasePath.c_str(), &m_db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A collation registered by an extension ends with its connection, so a reopened database
    // starts from the built-in one until loadExtension succeeds again.
    m_collationClause = kCollateNoCase;
    if (code != SQLITE_OK || !hasReadableSchema()) {
        // sqlite3_open_v2 normally hands back a connection even when it fails. That handle carries
        // the detailed message and must still be closed; it is null only when memory for it could
        // not be allocated.
        recordError(m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(code));
        reportError("SQLITE OPEN", m_lastError);
        close();
        return false;
    }
    std::string problem;
    if (!passesQuickCheck(problem)) {
        // The recorded text is the general one for corruption even when the check could not run.
        // The particular finding, or SQLite's message in that case, follows it after a colon in
        // the report but is not kept in lastError.
        recordError(sqlite3_errstr(SQLITE_CORRUPT));
        reportError("SQLITE OPEN", m_lastError + (problem.empty() ? "" : ": " + problem));
        close();
        return false;
    }
    useScratchJournal();
    if (!extensionPath.empty()) loadExtension(extensionPath);
    if (bits & sql_bit::kLog) {
        log("SQLite connection open");
        log(std::string("SQLite version: ") + sqlite3_libversion());
    }
    return true;
}

// A file that is not a database, or a damaged one, opens without complaint and fails at the
// first statement: read the schema once so that such a file fails the opening instead. A
// database locked by another program is not refused here; its statements wait and retry.
bool SqlDatabase::hasReadableSchema() {
    sqlite3_stmt* probe = nullptr;
    int code = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    // Preparing the query makes SQLite read the schema, and stepping it reads the table's pages.
    // On a failed prepare the probe stays null, which sqlite3_finalize accepts.
    if (code == SQLITE_OK) code = sqlite3_step(probe);
    sqlite3_finalize(probe);
    return code == SQLITE_OK || code == SQLITE_ROW || isBusy(code);
}

// The structure of every page (not the indexes' agreement with their tables, which a full
// integrity check adds): cheap at the catalogue's size. A damaged page fails the check; so does
// a check that cannot run for another reason than a lock held by another program.
bool SqlDatabase::passesQuickCheck(std::string& problem) {
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(check);
    bool ok = isBusy(code);
    if (code == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        problem = text != nullptr ? text : "";
        // A sound database yields the single row "ok". The comparison is made on the whole text,
        // before the heading is cut off for display.
        ok = problem == "ok";
        // SQLite heads its findings with the database's name.
        const std::string_view heading = "*** in database main ***\n";
        if (problem.compare(0, heading.size(), heading) == 0) problem.erase(0, heading.size());
    } else if (!ok) {
        // The message is fetched before the statement is finalized, while it still describes the
        // failed prepare or step.
        problem = sqlite3_errmsg(m_db);
    }
    sqlite3_finalize(check);
    return ok;
}

// The working copy needs no protection against a crash: it is replaced at the next start.
void SqlDatabase::useScratchJournal() {
    sqlite3_exec(m_db, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
}

void SqlDatabase::loadExtension(const std::string& path) {
    // This setting enables the C function below and leaves the SQL function load_extension() as it
    // was, so statement text gains no way to load a library.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* message = nullptr;
    const int code = sqlite3_load_extension(m_db, path.c_str(), nullptr, &message);
    // Only the program loads extensions, once: switch loading off again.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (code != SQLITE_OK) {
        // SQLite allocates the message, so sqlite3_free must release it, and it may be null. The
        // failure is reported but not recorded: lastError stays as it was because the opening goes
        // on.
        reportError("UNIFUZZ", message != nullptr ? message : sqlite3_errstr(code));
        sqlite3_free(message);
        return;
    }
    if (debugBits() & sql_bit::kLog) log("Unifuzz file: " + path);
    // The clause changes only after a successful load, since a statement that names a collation
    // the connection does not know fails to prepare.
    m_collationClause = kCollateExtension;
}

bool SqlDatabase::beginTransaction() {
    // A plain BEGIN is deferred and takes no lock on the file. A lock held by another program
    // therefore shows up at a later statement of the transaction, not here.
    return executeStatement("BEGIN TRANSACTION");
}

bool SqlDatabase::commitTransaction() {
    // A COMMIT that is still busy after the retries returns false and leaves the transaction open,
    // so the caller has to commit again or roll back.
    return executeStatement("COMMIT");
}

bool SqlDatabase::rollbackTransaction() {
    return executeStatement("ROLLBACK");
}

bool SqlDatabase::executeStatement(std::string_view text, const SqlParams& params) {
    if (text.empty()) return false;
    StatementPieces pieces;
    pieces.id = sql_stmt::kCallerText;
    // The pieces hold views of the text, not copies; this is sound because the statement is built
    // and run before the call returns.
    pieces.a = text;
    return runStatement(pieces, params);
}

bool SqlDatabase::updateRows(std::string_view table, std::string_view assignments,
                             std::string_view condition, const SqlParams& params) {
    if (table.empty() || assignments.empty()) return false;
    StatementPieces pieces;
    pieces.id = sql_stmt::kUpdate;
    pieces.a = table;
    pieces.b = assignments;
    pieces.c = condition;
    // Plain "?" placeholders are numbered from left to right, so the values for the assignments
    // come before those for the condition: with "Name = ?" and "Id = ?", params holds the name
    // first and the id second.
    return runStatement(pieces, params);
}

bool SqlDatabase::build(const StatementPieces& pieces, std::string& statement) {
    if (!buildStatement(pieces, statement)) {
        recordError("not defined SQL_STMT_ID");
        reportError("SQLITE PREPARE", m_lastError);
        return false;
    }
    if (debugBits() & sql_bit::kLog) log(statement);
    return true;
}

// The retry loops have no increment of their own and rely on this one to end. With 50 ms a wait
// and at most 100 waits, a statement gives up after about 5 seconds and 101 tries.
void SqlDatabase::waitBusy(int& waits) {
    m_busyWait(kBusyWaitMs);
    ++waits;
}

bool SqlDatabase::prepareText(const std::string& statement, sqlite3_stmt*& prepared) {
    prepared = nullptr;
    // Preparing can itself be busy, because SQLite may have to read the schema from the file. The
    // null tail pointer means that text after the first statement is ignored.
    int code = sqlite3_prepare_v2(m_db, statement.c_str(), static_cast<int>(statement.size()),
                                  &prepared, nullptr);
    for (int waits = 0; isBusy(code) && waits < kBusyMaxWaits;) {
        waitBusy(waits);
        code = sqlite3_prepare_v2(m_db, statement.c_str(), static_cast<int>(statement.size()),
                                  &prepared, nullptr);
    }
    if (code != SQLITE_OK) {
        reportError("SQLITE PREPARE", recordError(code));
        sqlite3_finalize(prepared);
        prepared = nullptr;
        return false;
    }
    return prepared != nullptr;  // a text of white space or comments holds no statement
}

bool SqlDatabase::bind(sqlite3_stmt* prepared, const SqlParams& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers placeholders from 1, the list from 0. More values than placeholders fails
        // with SQLITE_RANGE; with fewer, the remaining placeholders stay NULL.
        const int index = static_cast<int>(i) + 1;
        const SqlValue& value = params[i];
        int code = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_STATIC makes no copy, so params must stay unchanged until the statement has
            // been stepped and then finalized or its bindings cleared.
            code = sqlite3_bind_text(prepared, index, text->data(), static_cast<int>(text->size()),
                                     SQLITE_STATIC);
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            code = sqlite3_bind_int64(prepared, index, *number);
        } else if (const auto* real = std::get_if<double>(&value)) {
            code = sqlite3_bind_double(prepared, index, *real);
        } else {
            code = sqlite3_bind_null(prepared, index);
        }
        if (code != SQLITE_OK) {
            reportError("SQLITE BIND", recordError(code));
            return false;
        }
    }
    return true;
}

// Steps a statement that returns no rows. Busy and locked are retried; any other error fails
// the statement (a constraint or a read-only database must not count as done).
bool SqlDatabase::stepOnce(sqlite3_stmt* prepared) {
    int code = sqlite3_step(prepared);
    for (int waits = 0; isBusy(code) && waits < kBusyMaxWaits;) {
        // The reset readies the statement to start over from the beginning; it keeps the bound
        // values, so the retry needs no second bind.
        sqlite3_reset(prepared);
        waitBusy(waits);
        code = sqlite3_step(prepared);
    }
    if (code == SQLITE_DONE || code == SQLITE_ROW) return true;
    reportError("SQLITE STEP", recordError(code));
    return false;
}

bool SqlDatabase::runStatement(const StatementPieces& pieces, const SqlParams& params) {
    if (m_db == nullptr) return false;
    const QueryTimer timer((debugBits() & sql_bit::kQueryTime) != 0);
    std::string statement;
    sqlite3_stmt* prepared = nullptr;
    if (!build(pieces, statement) || !prepareText(statement, prepared)) return false;
    bool ok = true;
    // For a query id the successful prepare is the whole result: nothing is bound or stepped, so
    // params is unused and true means only that the text compiles.
    if (!isQueryStatement(pieces.id)) ok = bind(prepared, params) && stepOnce(prepared);
    sqlite3_finalize(prepared);
    if (timer.enabled()) log("SQL query time: " + std::to_string(timer.elapsedMs()));
    return ok;
}

PreparedStatement SqlDatabase::prepare(const StatementPieces& pieces) {
    if (m_db == nullptr) return {};
    std::string statement;
    sqlite3_stmt* prepared = nullptr;
    if (!build(pieces, statement) || !prepareText(statement, prepared)) return {};
    // This statement stays out of the query cache: the returned object alone owns and finalizes
    // it.
    return PreparedStatement(this, prepared);
}

bool SqlDatabase::selectRows(ResultSet& rows, const StatementPieces& pieces,
                             const SqlParams& params) {
    if (m_db == nullptr) return false;
    const QueryTimer timer((debugBits() & sql_bit::kQueryTime) != 0);
    // The copy lets the column list be filled in without touching the caller's pieces.
    StatementPieces query = pieces;
    if (query.id >= sql_stmt::kSelectFrom && query.id <= sql_stmt::kCallerQuery && query.a.empty())
        query.a = "*";
    std::string statement;
    if (!build(query, statement)) return false;
    if (!runQuery(rows, statement, params)) return false;
    if (debugBits() & sql_bit::kMemoryEnd) {
        log("END > Memory Size > Db: " + std::to_string(rows.poolUsed()) + " / " +
            std::to_string(rows.poolSize()) + " | Idx: " + std::to_string(rows.offsetBytesUsed()) +
            " / " + std::to_string(rows.offsetTableSize()) + " | All: " + memoryInUse());
    }
    if (timer.enabled()) log("SQL query time: " + std::to_string(timer.elapsedMs()));
    return true;
}

bool SqlDatabase::runQuery(ResultSet& rows, const std::string& statement, const SqlParams& params) {
    // The cache key is the text with its placeholders, so the same query with other values finds
    // the same compiled statement.
    sqlite3_stmt* prepared = cachedQuery(statement);
    if (prepared == nullptr) return false;
    if (!rows.prepareForQuery() || !bind(prepared, params)) {
        // The statement leaves the cache on each failure after this point. Left there, it could
        // keep values bound to texts the caller is about to free, or stay in the middle of a run
        // and hold a read lock.
        dropCachedQuery(prepared);
        return false;
    }
    if (debugBits() & sql_bit::kLog) {
        log("INIT > Memory Size > Db: " + std::to_string(rows.poolSize()) +
            " | Idx: " + std::to_string(rows.offsetTableSize()) + " | All: " + memoryInUse());
    }
    if (!fillRows(rows, prepared)) {
        dropCachedQuery(prepared);
        return false;
    }
    sqlite3_reset(prepared);
    sqlite3_clear_bindings(prepared);  // the bound texts belong to the caller
    return true;
}

sqlite3_stmt* SqlDatabase::cachedQuery(const std::string& statement) {
    for (auto it = m_cachedQueries.begin(); it != m_cachedQueries.end(); ++it) {
        if (it->text != statement) continue;
        // Moves the hit to the front and shifts those before it back by one: with A, B, C, asking
        // for C gives C, A, B. The end of the list is thus the statement unused for longest.
        std::rotate(m_cachedQueries.begin(), it, it + 1);
        return m_cachedQueries.front().statement;
    }
    sqlite3_stmt* prepared = nullptr;
    if (!prepareText(statement, prepared)) return nullptr;
    // Room is made only after the new statement has compiled, so a faulty query evicts nothing.
    // With 8 kept, a ninth text finalizes the one at the back.
    if (m_cachedQueries.size() == kCachedQueries) {
        sqlite3_finalize(m_cachedQueries.back().statement);
        m_cachedQueries.pop_back();
    }
    m_cachedQueries.insert(m_cachedQueries.begin(), CachedQuery{statement, prepared});
    return prepared;
}

// A statement whose run failed is not run again: the next query prepares it afresh.
void SqlDatabase::dropCachedQuery(sqlite3_stmt* prepared) {
    for (auto it = m_cachedQueries.begin(); it != m_cachedQueries.end(); ++it) {
        if (it->statement != prepared) continue;
        sqlite3_finalize(prepared);
        // Erasing invalidates the iterator, so the loop must end here. A text occurs once in the
        // cache, so there is no second entry to look for.
        m_cachedQueries.erase(it);
        return;
    }
}

void SqlDatabase::finalizeCachedQueries() {
    for (CachedQuery& query : m_cachedQueries) sqlite3_finalize(query.statement);
    m_cachedQueries.clear();
}

// Every cell is read as a value: integers are written as text here, which is what SQLite would
// write, without converting the value in the row.
bool SqlDatabase::fillRows(ResultSet& rows, sqlite3_stmt* prepared) {
    const int columns = sqlite3_column_count(prepared);
    // A row's cells are taken first and stored together (the digits of its integers each have
    // their own buffer until then).
    std::vector<std::string_view> cells(static_cast<std::size_t>(columns));
    std::vector<Digits> digits(static_cast<std::size_t>(columns));
    for (;;) {
        const int code = sqlite3_step(prepared);
        if (code == SQLITE_DONE) return true;
        if (code != SQLITE_ROW) {
            recordError(code);
            reportError("SQLITE SELECT", m_lastError);
            return false;
        }
        // A negative column count marks a set whose rows have not begun, so this block runs at the
        // first row only. A query without rows skips it and leaves the set without column
        // headings.
        if (rows.columnCount() < 0) {
            if (columns == 0) {
                reportError("SQLITE COLUMN COUNT", "-0-");
                return true;
            }
            if (!rows.beginRows(columns)) return false;
            for (int c = 0; c < columns; ++c) {
                const char* name = sqlite3_column_name(prepared, c);
                // Each column's heading is its type code and then its name, such as "1", "Id",
                // "3", "Name" for an integer and a text. The type is that of the first row's cell,
                // and it is read before cellText, since SQLite leaves it undefined after a
                // conversion.
                if (!rows.appendText(std::to_string(sqlite3_column_type(prepared, c))) ||
                    !rows.appendText(name != nullptr ? name : "")) {
                    return false;
                }
            }
        }
        for (int c = 0; c < columns; ++c)
            cells[static_cast<std::size_t>(c)] =
                cellText(sqlite3_column_value(prepared, c), digits[static_cast<std::size_t>(c)]);
        if (!rows.appendRow(cells.data())) return false;
    }
}

std::string SqlDatabase::selectValue(std::string_view table, std::string_view column,
                                     std::string_view condition, const SqlParams& params) {
    StatementPieces pieces;
    pieces.id = sql_stmt::kSelectWhere;
    // For this id the column list goes in a and the table in b, unlike the update, where a is the
    // table.
    pieces.a = column;
    pieces.b = table;
    pieces.c = condition;
    // The member result set serves as scratch space that is refilled by each call, so its memory
    // can be reused; the caller receives a string of its own.
    if (!selectRows(m_valueRows, pieces, params)) return {};
    return m_valueRows.cellText(1, 1);
}

}  // namespace ostrel
