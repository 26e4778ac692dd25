// The query builder: the select list with and without lookup joins, the date patterns as bound
// values, the sort of the first sorting column, where each cell lands in the result; and a run
// on a real table with a filter value full of quotes.
#include "CatalogueStore.h"

#include "store/GridQuery.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

// A position of -1 makes the column hidden. Join, sort and charSet fields keep their defaults, so
// a test sets them afterwards on the columns that need them.
GridColumn col(std::string key, int position, int kind = cell_kind::kText) {
    GridColumn c;
    c.key = std::move(key);
    c.position = position;
    c.kind = kind;
    return c;
}

DateTimeFormats formats() {
    // The three patterns differ from each other, so a bound value shows which of them the builder
    // picked for a column.
    DateTimeFormats f;
    f.dateTime = "%Y.%m.%d %H:%M:%S";
    f.date = "%Y.%m.%d";
    f.time = "%H:%M";
    return f;
}

TEST(GridQuery, VisibleColumnsInDisplayOrderWithRowIdAndExtraItem) {
    GridColumns columns = {col("id", 1), col("hidden", -1), col("name", 0), col("value", 2)};
    GridQueryRequest request;
    request.table = "Ostrel_v2";
    request.extraItem = "(1+1)";
    request.filter = "rowid AND id>?1";
    request.filterParams = {std::int64_t{5}};
    const GridQuery q = buildGridQuery(columns, request, formats(), "COLLATE NOCASE");
    EXPECT_EQ(q.select, "rowid, name, id, value, (1+1)");
    EXPECT_EQ(q.from, "Ostrel_v2");
    EXPECT_EQ(q.condition, "rowid AND id>?1");
    EXPECT_EQ(q.pieces().id, sql_stmt::kSelectWhere);
    EXPECT_EQ(q.identityColumn, 1);
    // Indexed by place in columns, with result columns counted from 1: rowid is 1, name 2, id 3,
    // value 4 and the extra item 5. The hidden column is not selected and gets 0.
    EXPECT_EQ(q.resultColumnOf, (std::vector<int>{3, 0, 2, 4}));
    EXPECT_EQ(q.extraColumn, 5);
    EXPECT_EQ(q.params.size(), 1u);
}

TEST(GridQuery, DateKindsUseBoundPatterns) {
    GridColumns columns = {col("at", 0, cell_kind::kDateTime), col("day", 1, cell_kind::kDate),
                           col("clock", 2, cell_kind::kTime)};
    // Seconds since 1970 need datetime(day, 'unixepoch') around the column before strftime can
    // format them; the other two columns are passed as they are.
    columns[1].charSet = char_set::kUnixSeconds;
    DateTimeFormats f = formats();
    f.time = "%H') ; DROP TABLE x; --";  // a hostile gui.ini pattern stays a value
    GridQueryRequest request;
    request.table = "log";
    request.withRowId = false;
    request.filter = "kind=?1";
    // The filter already uses ?1, so its value must stay first in params and the patterns are
    // numbered from ?2. That puts the pattern of ?4 at params[3].
    request.filterParams = {std::string("a")};
    const GridQuery q = buildGridQuery(columns, request, f, "COLLATE NOCASE");
    EXPECT_EQ(q.select,
              "strftime(?2, at), strftime(?3, datetime(day, 'unixepoch')), strftime(?4, clock)");
    ASSERT_EQ(q.params.size(), 4u);
    EXPECT_EQ(std::get<std::string>(q.params[1]), f.dateTime);
    EXPECT_EQ(std::get<std::string>(q.params[3]), f.time);
    // Without the rowid in the select list there is no identity column, which 0 stands for, as
    // result columns count from 1.
    EXPECT_EQ(q.identityColumn, 0);
}

TEST(GridQuery, JoinsSelectEveryColumnQualified) {
    // With a join the hidden zone is selected too, so it gets result column 3 instead of 0.
    // Columns of the main table are qualified with a, the joined one with its own alias.
    GridColumns columns = {col("code", 0), col("zone", -1), col("text", 1)};
    columns[2].joinTable = "ContactID";
    columns[2].joinAlias = "c";
    columns[2].joinColumn = "en";
    columns[2].joinKey = "cid";
    columns[2].localKey = "code";
    columns[2].sort = 1;
    GridQueryRequest request;
    request.table = "events";
    const GridQuery q = buildGridQuery(columns, request, formats(), "COLLATE RMNOCASE");
    EXPECT_EQ(q.select, "a.rowid, a.code, a.zone, c.en");
    EXPECT_EQ(q.from, "events a\r\nLEFT JOIN ContactID c ON a.code=c.cid");
    // The sort uses the joined c.en, not the key text. With no filter the condition holds just the
    // ORDER BY tail, hence kSelectFromTail and not kSelectWhere.
    EXPECT_EQ(q.condition, " ORDER BY c.en COLLATE RMNOCASE ASC");
    EXPECT_EQ(q.pieces().id, sql_stmt::kSelectFromTail);
    EXPECT_EQ(q.resultColumnOf, (std::vector<int>{2, 3, 4}));
}

TEST(GridQuery, SortByTheFirstVisibleSortingColumnOnly) {
    // b is displayed first but has no sort, so a decides the order. Once a stops sorting, only the
    // hidden c has a sort and the ORDER BY disappears.
    GridColumns columns = {col("a", 1), col("b", 0), col("c", -1)};
    columns[0].sort = 1;
    columns[2].sort = 1;  // hidden: does not sort
    GridQueryRequest request;
    request.table = "t";
    request.filter = "rowid";
    EXPECT_EQ(buildGridQuery(columns, request, formats(), "COLLATE NOCASE").condition,
              "rowid ORDER BY a COLLATE NOCASE ASC");
    columns[0].sort = 0;
    EXPECT_EQ(buildGridQuery(columns, request, formats(), "COLLATE NOCASE").condition, "rowid");
}

TEST(GridQuery, RunsOnTheCatalogueWithABoundFilterValue) {
    CatalogueStore s;
    GridColumns columns = {col("id", 0), col("name", 1), col("value", 2)};
    const std::string hostile = "it's \"quoted\" -- '; DROP TABLE Ostrel_v2; --";
    ASSERT_TRUE(s.store->setParameterValue(KeyColumn::Id, 1001, hostile));
    GridQueryRequest request;
    request.table = "Ostrel_v2";
    request.filter = "value=?1";
    request.filterParams = {hostile};
    ResultSet rows;
    ASSERT_TRUE(
        runGridQuery(*s.db, buildGridQuery(columns, request, formats(), "COLLATE NOCASE"), rows));
    ASSERT_EQ(rows.rowCount(), 1);
    // Cells count from 1 and the rowid takes column 1, so id is in column 2 and value in column 4.
    EXPECT_EQ(rows.cellText(1, 2), "1001");
    EXPECT_EQ(rows.cellText(1, 4), hostile);
    EXPECT_NE(s.column("name", 1002), "<NULL>");  // the table is still there
}

}  // namespace
}  // namespace ostrel::test
