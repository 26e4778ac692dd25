#pragma once
// The fair floor of a configuration read: what any program must do to read a configuration and
// keep it as this one does, each step done the bare way.
//   1. the round trips of the read (BarePtyClient);
//   2. the same rows stored: one prepared UPDATE per row of the table, in one transaction, on a
//      copy of the same database opened as the tool opens it (no sync, journal in memory);
//   3. the same autosave bytes enciphered and written: a temporary file, written, synced and
//      renamed over the name (the sync belongs to a file that must survive a crash whole).
// Parsing the frame and building the file text are left out: the floor is lower than any real
// reader, never higher.
#include "cloud/EncryptedBuffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ostrel::bench {

// One row's device value after the read (nullopt for NULL: a group header).
struct StoredRow {
    std::int64_t rowid = 0;
    std::optional<std::string> value;
};

class BareStore {
public:
    // Copies the database file to copyPath, opens the copy and reads the rows of table as the
    // tool's read left them.
    BareStore(const std::string& databasePath, const std::string& copyPath,
              const std::string& table);
    ~BareStore();
    BareStore(const BareStore&) = delete;
    BareStore& operator=(const BareStore&) = delete;

    bool ready() const { return m_update != nullptr && !m_rows.empty(); }
    std::size_t rowCount() const { return m_rows.size(); }
    // The timed step: every row updated, one transaction. False on a failed statement.
    bool storeAll();
    // Untimed, before each store: the values as the start of the program leaves them (no device
    // value, the edited value the default), so every row changes, as in the tool's read.
    bool resetAsAtStart();

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_update = nullptr;
    std::string m_table;
    std::vector<StoredRow> m_rows;
};

// The timed step 3: enciphers plain with the file key and writes it to path as the safe form
// does (temporary, write, fsync, rename). False on a failed step.
bool encipherAndWrite(const std::string& plain, const Key128& key, const std::string& path);

}  // namespace ostrel::bench
