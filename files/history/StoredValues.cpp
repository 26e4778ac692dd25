/*
 * Selects the section, parameter and one value column of a table and gathers the rows into a
 * ParameterSet.
 */
#include "StoredValues.h"

#include "store/ResultSet.h"
#include "store/SqlDatabase.h"

namespace ostrel {

bool storedValuesOf(SqlDatabase& database, std::string_view table, std::string_view column,
                    int mainVersion, std::string_view deviceId, ParameterSet& set) {
    // Drops earlier values and sets emptyIsDefault back to true.
    set = {};
    set.mainVersion = mainVersion;
    set.deviceId = deviceId;
    // The column name becomes part of the query text, so it must be a plain column name.
    const std::string columns = "section, parameter, " + std::string(column);
    const std::string condition =
        "section IS NOT NULL AND parameter IS NOT NULL AND " + std::string(column) + " IS NOT NULL";
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = columns;
    query.b = table;
    query.c = condition;
    ResultSet rows;
    // On failure the set keeps the version and device ID but has no values.
    if (!database.selectRows(rows, query) || rows.rowCount() == 0) return false;
    for (int r = 1; r <= rows.rowCount(); ++r)
        set.values.try_emplace({rows.cellText(r, 1), rows.cellText(r, 2)}, rows.cellText(r, 3));
    return true;
}

}  // namespace ostrel
