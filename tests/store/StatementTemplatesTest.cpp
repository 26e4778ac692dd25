/*
 * Checks how a statement text is put together from an id and its pieces. The id picks a template,
 * the text pieces fill it, and a sort or limit wraps the result in an outer SELECT. The tests
 * compare the finished text exactly, line breaks included, then try ids outside the table and text
 * over the length limit.
 */
#include "store/StatementTemplates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ostrel::buildStatement;
using ostrel::StatementPieces;

struct BuildCase {
    const char* what;
    // In order: id, three text pieces, sort, limit. A negative sort means newest rowid first, a
    // positive one oldest first, and 0 adds no wrapper. With both set, the sort is the inner
    // wrapper, so the limit counts sorted rows.
    StatementPieces pieces;
    std::string expected;
};

TEST(StatementTemplatesTest, BuildsTemplatesAndWrappers) {
    const BuildCase cases[] = {
        {"caller text unchanged", {0, "UPDATE t SET a=?1", "", "", 0, 0}, "UPDATE t SET a=?1"},
        {"caller query unchanged", {13, "SELECT 1", "", "", 0, 0}, "SELECT 1"},
        {"update",
         {6, "Ostrel", "value=?1", "id=?2", 0, 0},
         "UPDATE Ostrel SET value=?1\r\nWHERE id=?2"},
        {"three pieces", {3, "t", "c", "TEXT", 0, 0}, "ALTER TABLE t ADD COLUMN c TEXT"},
        {"select where",
         {10, "id", "Ostrel", "id=?1", 0, 0},
         "SELECT id\r\nFROM Ostrel\r\nWHERE id=?1"},
        {"select tail",
         {12, "*", "Ostrel", "ORDER BY id", 0, 0},
         "SELECT *\r\nFROM Ostrel ORDER BY id"},
        {"newest first",
         {9, "*", "t", "", -1, 0},
         "SELECT * FROM (\r\nSELECT *\r\nFROM t)\r\nORDER BY rowid DESC"},
        {"limit only",
         {9, "*", "t", "", 0, 3},
         "SELECT * FROM (\r\nSELECT *\r\nFROM t)\r\nLIMIT 3"},
        {"oldest first with limit 5: wrapped twice",
         {9, "*", "t", "", 1, 5},
         "SELECT * FROM (\r\nSELECT * FROM (\r\nSELECT *\r\nFROM t)\r\nORDER BY rowid "
         "ASC)\r\nLIMIT 5"},
        {"caller query wrapped",
         {13, "SELECT 1", "", "", 2, 0},
         "SELECT * FROM (\r\nSELECT 1)\r\nORDER BY rowid ASC"},
    };
    for (const BuildCase& c : cases) {
        std::string statement;
        ASSERT_TRUE(buildStatement(c.pieces, statement)) << c.what;
        EXPECT_EQ(statement, c.expected) << c.what;
    }
}

TEST(StatementTemplatesTest, RefusesIdsOutsideTheTable) {
    for (int id : {17, 100, -1}) {
        // Starts with text to show that a refused id also clears the result, so an old statement
        // cannot be run by mistake.
        std::string statement = "old";
        EXPECT_FALSE(buildStatement({id, "x", "y", "z", 0, 0}, statement)) << id;
        EXPECT_TRUE(statement.empty()) << id;
    }
    std::string statement;
    // 16 is the last valid id.
    EXPECT_TRUE(buildStatement({16, "a", "b", "c", 0, 0}, statement));
    EXPECT_EQ(statement, "CREATE TEMP TABLE IF NOT EXISTS a AS SELECT b FROM c");
}

TEST(StatementTemplatesTest, StopsAtTheStatementLimit) {
    const std::string huge(ostrel::kMaxStatementLength + 100, 'x');
    std::string statement;
    ASSERT_TRUE(buildStatement({0, huge, "", "", 0, 0}, statement));
    // Text that is too long is cut and still returns true.
    EXPECT_EQ(statement.size(), ostrel::kMaxStatementLength);
    // A UTF-8 character is not split at the limit.
    const std::string wide = std::string(ostrel::kMaxStatementLength - 1, 'x') + "\xC3\xA9";
    ASSERT_TRUE(buildStatement({0, wide, "", "", 0, 0}, statement));
    // The two-byte é would end one byte past the limit. Cutting there would leave a lone C3, so
    // the whole character goes.
    EXPECT_EQ(statement.size(), ostrel::kMaxStatementLength - 1);
}

}  // namespace
