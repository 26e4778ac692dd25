/*
 * Builds a grid's SELECT in pieces and records where each table column lands in the result.
 * buildGridQuery takes over the filter's parameters first, then SelectList appends the items,
 * numbering them and binding a pattern for each date or time column; the joins and the condition
 * follow. pieces() arranges the parts for the database and runGridQuery runs them. resultColumnOf
 * is indexed like the column table, so it fits only the table the query was built from.
 */
#include "GridQuery.h"

#include "core/DateTimeFormats.h"

#include <algorithm>

namespace ostrel {
namespace {

constexpr std::string_view kSeparator = ", ";
constexpr std::string_view kMainAlias = "a";

bool usesJoins(const GridColumns& columns) {
    return std::any_of(columns.begin(), columns.end(),
                       [](const GridColumn& c) { return !c.joinTable.empty(); });
}

// Points into formats, or is null for a kind whose value is selected as it stands.
const std::string* patternOf(int kind, const DateTimeFormats& formats) {
    switch (kind) {
        case cell_kind::kDateTime:
            return &formats.dateTime;
        case cell_kind::kDate:
            return &formats.date;
        case cell_kind::kTime:
            return &formats.time;
        default:
            return nullptr;
    }
}

// "a.key", "alias.column" or the bare key.
std::string qualifiedKey(const GridColumn& column, bool joins) {
    if (!joins) return column.key;
    if (!column.joinTable.empty()) return column.joinAlias + "." + column.joinColumn;
    return std::string(kMainAlias) + "." + column.key;
}

// Shares the query's parameter list, so the text and its placeholders grow together. add returns
// the item's 1-based place, which leaves 0 free to mean not selected.
class SelectList {
public:
    explicit SelectList(SqlParams& params) : m_params(params) {}
    int add(std::string_view item) {
        if (m_count > 0) m_text += kSeparator;
        m_text += item;
        return ++m_count;
    }
    int addColumn(const GridColumn& column, bool joins, const DateTimeFormats& formats) {
        const std::string key = qualifiedKey(column, joins);
        const std::string* pattern = patternOf(column.kind, formats);
        if (!pattern) return add(key);
        // Appended before its number is taken: with two filter parameters, the first date column
        // gets ?3.
        m_params.emplace_back(*pattern);
        const std::string placeholder = "?" + std::to_string(m_params.size());
        // This bit is also kLower, but only date and time kinds get this far. Without 'unixepoch',
        // SQLite would read the number as a Julian day.
        if (column.charSet & char_set::kUnixSeconds)
            return add("strftime(" + placeholder + ", datetime(" + key + ", 'unixepoch'))");
        return add("strftime(" + placeholder + ", " + key + ")");
    }
    const std::string& text() const { return m_text; }

private:
    SqlParams& m_params;
    std::string m_text;
    int m_count = 0;
};

// Sorts by the first visible column, in display order, that has a sort; a hidden one is passed
// over.
std::string orderClause(const GridColumns& columns, bool joins, std::string_view collation) {
    for (int index : displayOrder(columns)) {
        const GridColumn& column = columns[static_cast<std::size_t>(index)];
        if (column.sort == 0) continue;
        std::string clause = " ORDER BY " + qualifiedKey(column, joins);
        if (!collation.empty()) clause += " " + std::string(collation);
        return clause + " ASC";
    }
    return {};
}

}  // namespace

StatementPieces GridQuery::pieces() const {
    StatementPieces p;
    p.a = select;
    p.b = from;
    p.c = condition;
    p.limit = limit;
    // With an empty filter the condition starts with the ORDER BY, which must not follow a WHERE.
    // The match includes the leading blank that orderClause writes, so the two texts must change
    // together.
    const bool where = !condition.empty() && condition.rfind(" ORDER BY ", 0) != 0;
    p.id = where ? sql_stmt::kSelectWhere : sql_stmt::kSelectFromTail;
    return p;
}

GridQuery buildGridQuery(const GridColumns& columns, const GridQueryRequest& request,
                         const DateTimeFormats& formats, std::string_view collationClause) {
    GridQuery query;
    query.params = request.filterParams;  // ?1 ... belong to the filter; the patterns follow
    query.limit = request.limit;
    query.resultColumnOf.assign(columns.size(), 0);
    const bool joins = usesJoins(columns);
    SelectList select(query.params);
    if (joins) {
        // With joins the row identity is selected whatever withRowId says, and hidden columns are
        // selected too. The alias is needed because a bare rowid would be ambiguous between the
        // joined tables.
        query.identityColumn = select.add(std::string(kMainAlias) + ".rowid");
        for (std::size_t i = 0; i < columns.size(); ++i)
            query.resultColumnOf[i] = select.addColumn(columns[i], true, formats);
    } else {
        if (request.withRowId) query.identityColumn = select.add("rowid");
        for (int index : displayOrder(columns))
            query.resultColumnOf[static_cast<std::size_t>(index)] =
                select.addColumn(columns[static_cast<std::size_t>(index)], false, formats);
    }
    // Added last, so it does not shift the result numbers already recorded.
    if (!request.extraItem.empty()) query.extraColumn = select.add(request.extraItem);
    query.select = select.text();

    query.from = request.table;
    if (joins) {
        query.from += " " + std::string(kMainAlias);
        for (const GridColumn& column : columns) {
            if (column.joinTable.empty()) continue;
            // Key "k" with table T, alias b and join key "id" gives "LEFT JOIN T b ON a.k=b.id";
            // rows without a match stay in the grid.
            const std::string& local = column.localKey.empty() ? column.key : column.localKey;
            query.from += "\r\nLEFT JOIN " + column.joinTable + " " + column.joinAlias + " ON a." +
                          local + "=" + column.joinAlias + "." + column.joinKey;
        }
    }
    query.condition = std::string(request.filter) + orderClause(columns, joins, collationClause);
    return query;
}

bool runGridQuery(SqlDatabase& database, const GridQuery& query, ResultSet& rows) {
    return database.selectRows(rows, query.pieces(), query.params);
}

}  // namespace ostrel
