#pragma once
// The parameter rows of both parameter tables as a fleet session needs them: read once from
// the open database, then shared, read-only, by every session. The rows of the catalogue do
// not change while the program runs, only their values, and those each session keeps itself
// (app/FleetValues.h).
//
// Threads: loaded on the loop thread; read-only afterwards.
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

class CodePage;
class SqlDatabase;

class FleetCatalogue {
public:
    // A parameter row (section and parameter set), in table order.
    struct Row {
        std::int64_t rowid = 0;
        std::string section, parameter, defaultValue;     // UTF-8, as the database holds them
        std::string section8, parameter8, defaultValue8;  // in the code page of the device
    };

    // Reads the rows of both tables. False when a table cannot be read or has no rows.
    bool load(SqlDatabase& database, const CodePage& codePage);
    // The rows of main version 1 or 2 (any other version: the second's).
    const std::vector<Row>& rowsOf(int mainVersion) const {
        return mainVersion == 1 ? m_first : m_second;
    }
    // The bytes the rows hold, shared by every session.
    std::size_t bytes() const;

private:
    std::vector<Row> m_first, m_second;
};

}  // namespace ostrel
