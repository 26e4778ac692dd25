#pragma once
// Read-only access to the built data.db for the catalogue tests: every cell comes back as an
// optional text (nullopt for NULL).
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace ostrel::test {

using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

class CatalogueDb {
public:
    // Opens OSTREL_PROGRAM_DIR "/data.db" read-only; isOpen() tells whether it worked.
    CatalogueDb();
    ~CatalogueDb();
    CatalogueDb(const CatalogueDb&) = delete;
    CatalogueDb& operator=(const CatalogueDb&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    const std::string& error() const { return m_error; }

    // All rows of a statement; an empty list (and error()) when it fails.
    std::vector<Row> rows(const std::string& sql);
    // The first column of the first row, or nullopt.
    Cell value(const std::string& sql);
    // The first column of every row.
    std::vector<std::string> column(const std::string& sql);
    long long number(const std::string& sql);

private:
    sqlite3* m_db = nullptr;
    std::string m_error;
};

}  // namespace ostrel::test
