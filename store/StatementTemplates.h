#pragma once
// The numbered statement templates of the SQL access layer and the building of a statement
// text from a template, its pieces and the order and limit wrappers. Values never go into the
// pieces: they stand in the text as "?" placeholders and are bound when the statement runs.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

namespace sql_stmt {
inline constexpr int kCallerText = 0;  // the caller's text is the statement
inline constexpr int kCreateTable = 1;
inline constexpr int kDropTable = 2;
inline constexpr int kAddColumn = 3;
inline constexpr int kInsertValues = 4;
inline constexpr int kInsertColumns = 5;
inline constexpr int kUpdate = 6;
inline constexpr int kDelete = 7;
inline constexpr int kSelectNoRows = 8;
inline constexpr int kSelectFrom = 9;
inline constexpr int kSelectWhere = 10;
inline constexpr int kSelect = 11;
inline constexpr int kSelectFromTail = 12;
inline constexpr int kCallerQuery = 13;  // the caller's text is the query
inline constexpr int kCreateTableAs = 14;
inline constexpr int kCreateTempTable = 15;
inline constexpr int kCreateTempTableAs = 16;

inline constexpr int kCount = 17;
inline constexpr int kFirstQuery = 8;
inline constexpr int kLastQuery = 13;
}  // namespace sql_stmt

// Longest statement text in bytes; building stops there.
inline constexpr std::size_t kMaxStatementLength = 65535;
// Longest template text.
inline constexpr std::size_t kMaxTemplateLength = 100;

// Row order of a query: none, newest first or oldest first (by rowid).
inline constexpr int kOrderNone = 0;
inline constexpr int kOrderNewestFirst = -1;
inline constexpr int kOrderOldestFirst = 1;

// The pieces are views: the texts they name must live until the statement has been built.
struct StatementPieces {
    int id = sql_stmt::kCallerText;
    std::string_view a;
    std::string_view b;
    std::string_view c;
    int order = kOrderNone;  // 0 none, negative newest first, positive oldest first
    long limit = 0;          // 0 none, otherwise the maximum number of rows
};

// The template of a statement id ("%ls" marks each piece), empty for ids 0 and 13 and for ids
// outside the table.
std::string_view statementTemplate(int id);
bool isQueryStatement(int id);

// Builds the statement text. False for an id outside the table (nothing is built).
bool buildStatement(const StatementPieces& pieces, std::string& statement);

}  // namespace ostrel
