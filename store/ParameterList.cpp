/*
 * Builds the columns, the SQL condition and the query of the expert list, and looks up group
 * titles in the same table. The filter goes through parameterListQuery into listCondition, which
 * returns the text and appends the group id to the request's parameters; the two belong together,
 * because the text refers to the id by number. Both the group range and the title lookups know a
 * header row by its NULL section and parameter.
 */
#include "ParameterList.h"

#include "store/ParameterTables.h"

#include <charconv>

namespace ostrel {
namespace {

constexpr std::int64_t kFirstGroupId = 1000;
constexpr std::int64_t kGroupStep = 100;

GridColumn listColumn(std::string_view key, std::string_view title, int width, int position) {
    GridColumn c;
    c.key = key;
    c.title = title;
    c.width = width;
    c.position = position;
    return c;
}

constexpr std::string_view kHeaderRow = "section IS NULL AND parameter IS NULL";

}  // namespace

GridColumns expertColumns() {
    GridColumns columns = {
        listColumn(column::kId, "ID", 50, 0),
        listColumn(column::kSection, "Group", 100, kHiddenPosition),
        listColumn(column::kParameter, "Parameter", 100, kHiddenPosition),
        listColumn(column::kName, "Name", 250, 1),
        listColumn(column::kValue, "Value", 120, 2),
        listColumn(column::kDeviceValue, "Device", 120, 3),
        listColumn(column::kDefaultValue, "Default", 120, 4),
        listColumn(column::kFileValue, "File", 120, kHiddenPosition),
    };
    // The expert_column indexes have to follow the order of the entries above; moving one alone
    // would make another column the required one.
    columns[expert_column::kId].required = true;
    return columns;
}

// Judges the number alone, without the table: 1100 gives true, 1150 and 900 give false.
bool isGroupHeaderId(std::int64_t id) {
    return id >= kFirstGroupId && id % kGroupStep == 0;
}

// 1000 is refused and 1001 accepted. Later header ids such as 1100 pass too, so this test alone
// does not keep headers out.
bool isEditableRowId(std::int64_t id) {
    return id > kFirstGroupId;
}

// Version 1 drops ids 3300 to 4899; any other version drops 4100 and up. The leading AND needs a
// condition before it.
std::string_view expansionClause(int mainVersion) {
    return mainVersion == 1 ? " AND (id<3300 OR id>=4900)" : " AND id<4100";
}

std::string listCondition(const ParameterFilter& filter, int mainVersion, std::string_view table,
                          SqlParams& params) {
    // A nonzero rowid counts as true, so this neutral first term lets every clause start with AND.
    std::string condition = "rowid";
    if (!filter.expansion) condition += expansionClause(mainVersion);
    // A comparison with NULL yields NULL, so a row lacking either value drops out.
    if (filter.differsFromDevice) condition += " AND value!=device_value";
    if (filter.differsFromDefault) condition += " AND value!=default_value";
    if (filter.differsFromFile) condition += " AND value!=file_value";
    condition += " AND enable IS 1";
    if (filter.groupId > 0) {
        // The number is the list's size after the append: ?1 for an empty list, ?3 after two
        // earlier values.
        params.emplace_back(filter.groupId);
        const std::string n = "?" + std::to_string(params.size());
        // The last group has no header row after it: it runs to the end of the table.
        condition += " AND id>=" + n + " AND id<IFNULL((SELECT MIN(id) FROM " + std::string(table) +
                     " WHERE id>" + n + " AND " + std::string(kHeaderRow) +
                     "), 9223372036854775807)";
    }
    return condition;
}

GridQuery parameterListQuery(const GridColumns& columns, std::string_view table, int mainVersion,
                             const ParameterFilter& filter, const DateTimeFormats& formats,
                             std::string_view collationClause) {
    GridQueryRequest request;
    request.table = table;
    request.extraItem = kDifferenceClassExpression;
    const std::string condition = listCondition(filter, mainVersion, table, request.filterParams);
    request.filter = condition;
    return buildGridQuery(columns, request, formats, collationClause);
}

bool readGroupTitles(SqlDatabase& database, std::string_view table, int mainVersion, bool expansion,
                     std::vector<GroupTitle>& groups) {
    // Cleared before the query, so a failure leaves no titles from an earlier call.
    groups.clear();
    std::string condition(kHeaderRow);
    if (!expansion) condition += expansionClause(mainVersion);
    condition += " AND enable IS 1 ORDER BY id ASC";
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = "id, name";
    query.b = table;
    query.c = condition;
    ResultSet rows;
    if (!database.selectRows(rows, query)) return false;
    for (int r = 1; r <= rows.rowCount(); ++r)
        groups.push_back(GroupTitle{rows.cellNumber(r, 1), rows.cellText(r, 2)});
    return true;
}

std::int64_t findGroupId(SqlDatabase& database, std::string_view table, std::string_view title) {
    const std::string id = database.selectValue(
        table, "id", std::string(kHeaderRow) + " AND name=?1 ORDER BY id", {std::string(title)});
    // from_chars leaves this 0 when the text holds no number, and listCondition takes 0 as no
    // group restriction.
    std::int64_t number = 0;
    std::from_chars(id.data(), id.data() + id.size(), number);
    return number;
}

}  // namespace ostrel
