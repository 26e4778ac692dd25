/*
 * Checks what a ResultSet answers once SqlDatabase::selectRows has filled it from a real SQLite
 * query. Each test builds its own StoreFixture and set, so tables and buffers start fresh, then
 * reads cells by row and column counted from 1. The earlier tests cover data, NULL and positions
 * outside the result. The later ones refill one set or load many rows, to watch the text pool and
 * the offset table grow, shrink or stay.
 */
#include "ParameterFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;
using ostrel::test::StoreFixture;

// The whole SQL text travels in piece a; the other pieces keep their defaults.
StatementPieces callerQuery(std::string_view sql) {
    StatementPieces p;
    p.id = sql_stmt::kCallerQuery;
    p.a = sql;
    return p;
}

TEST(ResultSetTest, EmptyResultAnswersOutOfRange) {
    StoreFixture f;
    ResultSet rows;
    EXPECT_EQ(rows.cellLength(1, 1), -1);  // never filled: no pool
    ASSERT_TRUE(f.db->selectRows(rows, callerQuery("SELECT id, name FROM Ostrel WHERE id < 0")));
    EXPECT_EQ(rows.rowCount(), 0);
    // With no row there are no columns to report either: the count is -1, not the 2 of the select
    // list.
    EXPECT_EQ(rows.columnCount(), -1);
    EXPECT_EQ(rows.cellText(1, 1), "");
    EXPECT_EQ(rows.cellNumber(1, 1), 0);
    EXPECT_EQ(rows.cellLength(1, 1), -1);
    // Row 0 answers 0 even in an empty result, while a row past the end answers -1. Callers cannot
    // use -1 as the sign of every bad position.
    EXPECT_EQ(rows.cellLength(0, 1), 0);
    EXPECT_EQ(rows.cellNarrowText(1, 1, f.codePage), "");
    EXPECT_EQ(f.db->selectValue("Ostrel", "name", "id < 0"), "");
}

TEST(ResultSetTest, CellsHeaderAndAccessors) {
    StoreFixture f;
    ResultSet rows;
    ASSERT_TRUE(f.db->selectRows(
        rows,
        callerQuery("SELECT 42 AS n, 1.5 AS r, ' -17x' AS t, x'41' AS b, NULL AS z, 'árvíz' AS w "
                    "UNION ALL SELECT 1, 2, 'abc', NULL, 'late', ''")));
    ASSERT_EQ(rows.rowCount(), 2);
    ASSERT_EQ(rows.columnCount(), 6);
    // Header: type codes of the first row and the names.
    const int types[] = {1, 2, 3, 4, 5, 3};
    const char* names[] = {"n", "r", "t", "b", "z", "w"};
    for (int c = 1; c <= 6; ++c) {
        // Column z is typed 5, SQLite's code for NULL, because its first row is NULL, although row
        // 2 holds the text 'late' there.
        EXPECT_EQ(rows.columnType(c), types[c - 1]) << c;
        EXPECT_EQ(rows.columnName(c), names[c - 1]) << c;
    }
    EXPECT_EQ(rows.cellText(1, 1), "42");
    EXPECT_EQ(rows.cellText(1, 2), "1.5");
    EXPECT_EQ(rows.cellNumber(1, 3), -17);  // white space skipped, stops at the first non-digit
    EXPECT_EQ(rows.cellNumber(2, 3), 0);
    EXPECT_EQ(rows.cellText(1, 4), "A");
    EXPECT_EQ(rows.cellText(1, 5), "");  // NULL reads as empty
    EXPECT_EQ(rows.cellText(2, 4), "");
    EXPECT_EQ(rows.cellText(2, 5), "late");
    EXPECT_EQ(rows.cellLength(1, 6), 5);  // characters, not bytes
    // á and í take two bytes each in UTF-8, so the seven stored bytes become five in the narrow
    // code page.
    EXPECT_EQ(rows.cellNarrowText(1, 6, f.codePage), "\xE1rv\xEDz");
    // Out of range.
    EXPECT_EQ(rows.cellText(3, 1), "");
    EXPECT_EQ(rows.cellText(1, 7), "");
    EXPECT_EQ(rows.cellText(0, 1), "");
    EXPECT_EQ(rows.cellText(1, -1), "");
    EXPECT_EQ(rows.cellLength(3, 1), -1);
    EXPECT_EQ(rows.cellLength(1, 7), -1);
    EXPECT_EQ(rows.cellLength(-1, 1), 0);

    // A text or blob with a NUL inside ends there; the cells after it are whole.
    ASSERT_TRUE(f.db->selectRows(
        rows, callerQuery("SELECT CAST(x'61006263' AS TEXT), x'410042', 'next', 7")));
    // x'61006263' is a, NUL, b, c: only the a can be read, and the length counts 1 to match.
    EXPECT_EQ(rows.cellText(1, 1), "a");
    EXPECT_EQ(rows.cellLength(1, 1), 1);
    EXPECT_EQ(rows.cellText(1, 2), "A");
    EXPECT_EQ(rows.cellText(1, 3), "next");
    EXPECT_EQ(rows.cellText(1, 4), "7");
}

TEST(ResultSetTest, KeptSetIsRefilledByEachQuery) {
    StoreFixture f;
    ResultSet rows;
    ASSERT_TRUE(f.db->selectRows(rows, callerQuery("SELECT id, section FROM Ostrel")));
    EXPECT_EQ(rows.rowCount(), 8);
    EXPECT_EQ(rows.cellText(2, 2), "SERVER");
    ASSERT_TRUE(f.db->selectRows(rows, callerQuery("SELECT 'only'")));
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.columnCount(), 1);
    EXPECT_EQ(rows.cellText(1, 1), "only");
    // The first result had a row 2. After the refill with one row, nothing of it may show through.
    EXPECT_EQ(rows.cellText(2, 1), "");
}

TEST(ResultSetTest, GrowsInStepsAndReleasesAboveTheReuseLimit) {
    StoreFixture f;
    ResultSet rows;
    // Nine cells of 2 MiB each: 18 MiB of text.
    ASSERT_TRUE(f.db->selectRows(
        rows,
        callerQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9) "
                    "SELECT hex(zeroblob(1048576)) FROM n")));
    ASSERT_EQ(rows.rowCount(), 9);
    // hex() writes two characters per byte, so 1048576 zero bytes give a cell of 2097152
    // characters.
    EXPECT_EQ(rows.cellLength(9, 1), 2 * 1024 * 1024);
    EXPECT_GT(rows.poolSize(), ResultSet::kReuseLimit);
    EXPECT_EQ(rows.poolSize() % ResultSet::kGrowthStep, 0u);
    // The offset table follows the number of cells, not their size: nine huge cells still fit in
    // its first step.
    EXPECT_EQ(rows.offsetTableSize(), ResultSet::kGrowthStep);

    ASSERT_TRUE(f.db->selectRows(rows, callerQuery("SELECT 'small'")));
    // The pool stood above kReuseLimit, so the next query gives it up and starts again with a
    // single step.
    EXPECT_EQ(rows.poolSize(), ResultSet::kGrowthStep);
    EXPECT_EQ(rows.cellText(1, 1), "small");

    // Below the limit the grown pool is kept for the next query.
    ASSERT_TRUE(f.db->selectRows(rows, callerQuery("SELECT hex(zeroblob(100000))")));
    const std::size_t grown = rows.poolSize();
    // 100000 bytes become 200000 characters, which take four steps and stay below the limit.
    EXPECT_EQ(grown, 4 * ResultSet::kGrowthStep);
    ASSERT_TRUE(f.db->selectRows(rows, callerQuery("SELECT 'again'")));
    EXPECT_EQ(rows.poolSize(), grown);
    EXPECT_EQ(rows.cellText(1, 1), "again");
}

TEST(ResultSetTest, ManyRowsGrowTheOffsetTable) {
    StoreFixture f;
    ResultSet rows;
    ASSERT_TRUE(f.db->selectRows(
        rows, callerQuery(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                  "SELECT i FROM n")));
    ASSERT_EQ(rows.rowCount(), 20000);
    // 20002 offsets make 80008 bytes, more than one step holds. Reading the last row and one
    // further up shows that the offsets survive the growth.
    EXPECT_EQ(rows.offsetTableSize(), 2 * ResultSet::kGrowthStep);  // 20002 offsets of 4 bytes
    EXPECT_EQ(rows.cellNumber(20000, 1), 20000);
    EXPECT_EQ(rows.cellNumber(12345, 1), 12345);
}

TEST(ResultSetTest, LimitWrapperCutsTheRows) {
    StoreFixture f;
    ResultSet rows;
    StatementPieces p;
    // Here the statement is built from parts: a is the column list and b the table. The order puts
    // id 1000 first, and the limit cuts the eight rows to two.
    p.id = sql_stmt::kSelectFrom;
    p.a = "id";
    p.b = "Ostrel";
    p.order = kOrderOldestFirst;
    p.limit = 2;
    ASSERT_TRUE(f.db->selectRows(rows, p));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.cellText(1, 1), "1000");
    EXPECT_EQ(rows.cellText(2, 1), "1001");
}

}  // namespace
