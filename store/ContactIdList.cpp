/*
 * Fills a list with four-character codes and their texts in the wanted language, whose code
 * doubles as the name of the column to read; English is used when the code is not plain or its
 * column cannot be read.
 */
#include "ContactIdList.h"

#include "store/ResultSet.h"
#include "store/SqlDatabase.h"
#include "store/StatementTemplates.h"

#include <cctype>

namespace ostrel {
namespace {

constexpr const char* kContactIdTable = "ContactID";
constexpr const char* kFourCharacterCodes = "length(cid) = 4";
constexpr const char* kFallbackLanguage = "en";

// Only a plain two-letter code may become part of the statement.
std::string languageColumn(const std::string& lang) {
    const bool plain = lang.size() == 2 && std::islower(static_cast<unsigned char>(lang[0])) &&
                       std::islower(static_cast<unsigned char>(lang[1]));
    // "de" passes, while "DE", "deu" or an empty string select the fallback column.
    return plain ? lang : kFallbackLanguage;
}

bool selectContactIds(SqlDatabase& database, const std::string& column, ResultSet& rows) {
    // The pieces are views: the column list must outlive the query.
    const std::string columns = "cid, " + column;
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = columns;
    query.b = kContactIdTable;
    query.c = kFourCharacterCodes;
    return database.selectRows(rows, query);
}

}  // namespace

bool loadContactIdList(SqlDatabase& database, const std::string& language,
                       std::vector<ContactIdEntry>& entries) {
    entries.clear();
    const std::string column = languageColumn(language);
    ResultSet rows;
    // The second query runs only when the first one failed on a column other than the fallback, as
    // repeating the same query would gain nothing.
    if (!selectContactIds(database, column, rows) &&
        (column == kFallbackLanguage || !selectContactIds(database, kFallbackLanguage, rows)))
        return false;
    entries.reserve(static_cast<std::size_t>(rows.rowCount()));
    // Rows and columns count from 1: column 1 is cid, column 2 the language's text. A query that
    // finds no rows gives an empty list and still true.
    for (int r = 1; r <= rows.rowCount(); ++r)
        entries.push_back({rows.cellText(r, 1), rows.cellText(r, 2)});
    return true;
}

}  // namespace ostrel
