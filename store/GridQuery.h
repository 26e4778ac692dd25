#pragma once
// The query that fills a grid, built from its column table: the select list (the row identity,
// the visible columns in display order, or with lookup joins every column), the joins, the
// caller's filter and the sort of the first sorting column. Every text of the statement comes
// from the program (column keys, table names, the filter's fixed conditions); the date patterns
// of gui.ini and every value of the filter are bound parameters.
#include "store/GridColumn.h"
#include "store/ResultSet.h"
#include "store/SqlDatabase.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct DateTimeFormats;

struct GridQueryRequest {
    std::string_view table;
    bool withRowId = true;
    std::string_view extraItem;  // appended last to the select list
    // The condition after WHERE, with "?1", "?2" ... for filterParams (empty: every row).
    std::string_view filter;
    SqlParams filterParams;
    long limit = 0;  // 0: no limit
};

struct GridQuery {
    StatementPieces pieces() const;
    std::string select;
    std::string from;
    std::string condition;  // filter and order (may be only an ORDER BY)
    SqlParams params;
    long limit = 0;
    // Where the cells stand in the result (1-based result columns): the row identity (0 when
    // not selected), the result column of each column of the table (0 when not selected), and
    // the extra item (0 when none).
    int identityColumn = 0;
    std::vector<int> resultColumnOf;
    int extraColumn = 0;
};

GridQuery buildGridQuery(const GridColumns& columns, const GridQueryRequest& request,
                         const DateTimeFormats& formats, std::string_view collationClause);

// Runs the query into the result set; false when it failed (the set then holds what was read).
bool runGridQuery(SqlDatabase& database, const GridQuery& query, ResultSet& rows);

}  // namespace ostrel
