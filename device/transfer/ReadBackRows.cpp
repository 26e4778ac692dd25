/*
 * Fetches the section, parameter, name, editor kind and device value of a table's rows with one
 * select and copies them into the records checkWrite compares against.
 */
#include "ReadBackRows.h"

#include "store/ParameterTables.h"
#include "store/ResultSet.h"
#include "store/SqlDatabase.h"
#include "store/StatementTemplates.h"

#include <string>

namespace ostrel {

bool readBackRows(SqlDatabase& database, std::string_view table, std::vector<ReadBackRow>& rows) {
    rows.clear();
    const std::string columns = std::string(column::kSection) + "," +
                                std::string(column::kParameter) + "," + std::string(column::kName) +
                                "," + std::string(column::kType) + "," +
                                std::string(column::kDeviceValue);
    // checkWrite finds a row by its section and parameter, so rows lacking either could not be
    // matched and are left out.
    const std::string condition = std::string(column::kSection) + " IS NOT NULL AND " +
                                  std::string(column::kParameter) + " IS NOT NULL";
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = columns;
    query.b = table;
    query.c = condition;
    ResultSet set;
    if (!database.selectRows(set, query)) return false;
    // Result columns count from 1 in the order of the list built above; a column added or moved
    // there must be renumbered here.
    constexpr int kSection = 1, kParameter = 2, kName = 3, kType = 4, kDeviceValue = 5;
    rows.reserve(static_cast<std::size_t>(set.rowCount()));
    for (int r = 1; r <= set.rowCount(); ++r) {
        rows.push_back(ReadBackRow{
            set.cellText(r, kSection), set.cellText(r, kParameter), set.cellText(r, kName),
            static_cast<int>(set.cellNumber(r, kType)), set.cellText(r, kDeviceValue)});
    }
    return true;
}

}  // namespace ostrel
