/*
 * Runs SQL on the built catalogue and returns the cells as text; value() and column() reduce what
 * rows() returns, and number() builds on value(), so a failed statement reaches each of them as an
 * empty list.
 */
#include "CatalogueDb.h"

#include <sqlite3.h>

namespace ostrel::test {

CatalogueDb::CatalogueDb() {
    const std::string path = std::string(OSTREL_PROGRAM_DIR) + "/data.db";
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails; it carries the message and
        // still has to be closed. The null afterwards makes isOpen() false.
        m_error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

CatalogueDb::~CatalogueDb() {
    sqlite3_close(m_db);
}

std::vector<Row> CatalogueDb::rows(const std::string& sql) {
    std::vector<Row> result;
    sqlite3_stmt* statement = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        m_error = m_db ? sqlite3_errmsg(m_db) : "not open";
        return result;
    }
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < columns; ++c) {
            // The type is asked first because reading the text may convert the cell. An integer
            // 1000 arrives as "1000".
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
            } else {
                row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
            }
        }
        result.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return result;
}

Cell CatalogueDb::value(const std::string& sql) {
    const auto result = rows(sql);
    if (result.empty() || result.front().empty()) return std::nullopt;
    return result.front().front();
}

std::vector<std::string> CatalogueDb::column(const std::string& sql) {
    std::vector<std::string> result;
    // NULL becomes an empty text here, so the two cannot be told apart.
    for (const auto& row : rows(sql)) result.push_back(row.empty() ? "" : row.front().value_or(""));
    return result;
}

long long CatalogueDb::number(const std::string& sql) {
    const Cell cell = value(sql);
    // -1 stands for a failed statement, no row or NULL, so a test expecting a count of 0 does not
    // pass on broken SQL.
    return cell ? std::stoll(*cell) : -1;
}

}  // namespace ostrel::test
