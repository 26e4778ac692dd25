#include "ContactIdTexts.h"

#include "store/ResultSet.h"
#include "store/SqlDatabase.h"
#include "store/StatementTemplates.h"

#include <cctype>

namespace ostrel {
namespace {

constexpr const char* kTable = "ContactID";
constexpr const char* kFallbackLanguage = "en";

bool plainLanguage(const std::string& lang) {
    return lang.size() == 2 && std::islower(static_cast<unsigned char>(lang[0])) &&
           std::islower(static_cast<unsigned char>(lang[1]));
}

}  // namespace

ContactIdTexts::ContactIdTexts(SqlDatabase& database, const std::string& language)
    : m_database(database), m_column(plainLanguage(language) ? language : kFallbackLanguage) {}

std::string ContactIdTexts::textOf(const std::string& cid) {
    if (cid.empty() || !m_database.isOpen()) return {};
    ResultSet rows;
    if (!select(cid, rows) && m_column != kFallbackLanguage) {
        // A language without a column of its own: its texts are the English ones from now on.
        m_column = kFallbackLanguage;
        if (!select(cid, rows)) return {};
    }
    return rows.rowCount() > 0 ? rows.cellText(1, 4) : std::string();
}

bool ContactIdTexts::select(const std::string& cid, ResultSet& rows) {
    // The pieces are views: the column list must outlive the query.
    const std::string columns = "cid, type, zu, " + m_column;
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = columns;
    query.b = kTable;
    query.c = "cid = ?1";
    return m_database.selectRows(rows, query, {cid});
}

}  // namespace ostrel
