/*
 * Replays the storage work of a configuration read with plain SQLite and file calls. The
 * constructor loads the rows of a copied database into memory and prepares one UPDATE;
 * resetAsAtStart then clears the values in the table and storeAll puts the remembered ones back,
 * so the pair can be repeated. encipherAndWrite is independent of the store and replaces a file
 * through a temporary one.
 */
#include "ReadFloor.h"

#include "files/ConfigFileText.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>

namespace ostrel::bench {

BareStore::BareStore(const std::string& databasePath, const std::string& copyPath,
                     const std::string& table)
    : m_table(table) {
    std::error_code ec;
    std::filesystem::copy_file(databasePath, copyPath,
                               std::filesystem::copy_options::overwrite_existing, ec);
    // Returning here leaves m_update null, so ready() reports false.
    if (ec || sqlite3_open(copyPath.c_str(), &m_db) != SQLITE_OK) return;
    sqlite3_exec(m_db, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    const std::string query = "SELECT rowid, device_value FROM " + table;
    if (sqlite3_prepare_v2(m_db, query.c_str(), -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            StoredRow row;
            row.rowid = sqlite3_column_int64(select, 0);
            // The text belongs to SQLite and lasts only until the next step, so it is copied into
            // the row.
            if (sqlite3_column_type(select, 1) != SQLITE_NULL)
                row.value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            m_rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(select);
    const std::string update = "UPDATE " + table + " SET device_value=?1, value=?1 WHERE rowid=?2";
    if (sqlite3_prepare_v2(m_db, update.c_str(), -1, &m_update, nullptr) != SQLITE_OK)
        m_update = nullptr;
}

BareStore::~BareStore() {
    // The statement goes first: sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(m_update);
    sqlite3_close(m_db);
}

bool BareStore::storeAll() {
    bool ok = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const StoredRow& row : m_rows) {
        // SQLITE_STATIC makes no copy; the text stays valid because m_rows is not changed during
        // the loop.
        if (row.value)
            sqlite3_bind_text(m_update, 1, row.value->data(), static_cast<int>(row.value->size()),
                              SQLITE_STATIC);
        else
            sqlite3_bind_null(m_update, 1);
        sqlite3_bind_int64(m_update, 2, row.rowid);
        // The step stands before "&& ok" so that later rows are still updated after a failure.
        ok = sqlite3_step(m_update) == SQLITE_DONE && ok;
        sqlite3_reset(m_update);
    }
    return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

bool BareStore::resetAsAtStart() {
    const std::string sql =
        "UPDATE " + m_table + " SET device_value=NULL, file_value=NULL, value=default_value";
    return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool encipherAndWrite(const std::string& plain, const Key128& key, const std::string& path) {
    const std::string cipher = encipherConfigText(plain, key);
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, cipher.data(), cipher.size()) == static_cast<ssize_t>(cipher.size());
    // Sync and close run even after a short write, so the descriptor is released; the rename
    // happens only if all succeeded, leaving the old file in place otherwise.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace ostrel::bench
