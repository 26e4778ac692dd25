/*
 * Turns a statement id and up to three text pieces into SQL text. The id selects a template whose
 * placeholders are filled in order, or lets the caller's own text through, and an ordering and a
 * limit can be wrapped around the result. Nothing is quoted or checked as SQL here; the text is
 * only assembled and kept within a maximum length.
 */
#include "StatementTemplates.h"

#include <array>

namespace ostrel {
namespace {

// The position in the table is the statement id, so the order must follow the sql_stmt constants.
// Ids 0 and 13 are empty because their text comes from the caller.
constexpr std::array<std::string_view, sql_stmt::kCount> kTemplates = {
    "",
    "CREATE TABLE IF NOT EXISTS %ls (%ls)",
    "DROP TABLE %ls",
    "ALTER TABLE %ls ADD COLUMN %ls %ls",
    "INSERT INTO %ls\r\nVALUES (%ls)",
    "INSERT INTO %ls (%ls)\r\nVALUES (%ls)",
    "UPDATE %ls SET %ls\r\nWHERE %ls",
    "DELETE FROM %ls WHERE %ls",
    "SELECT * FROM %ls LIMIT 0",
    "SELECT %ls\r\nFROM %ls",
    "SELECT %ls\r\nFROM %ls\r\nWHERE %ls",
    "SELECT %ls",
    "SELECT %ls\r\nFROM %ls %ls",
    "",
    "CREATE TABLE IF NOT EXISTS %ls AS SELECT %ls FROM %ls",
    "CREATE TEMP TABLE IF NOT EXISTS %ls (%ls)",
    "CREATE TEMP TABLE IF NOT EXISTS %ls AS SELECT %ls FROM %ls",
};

// Evaluated by the compiler, so a template that is too long stops the build.
constexpr bool templatesFit() {
    for (std::string_view t : kTemplates)
        if (t.size() > kMaxTemplateLength) return false;
    return true;
}
static_assert(templatesFit(), "a statement template is longer than its limit");

constexpr std::string_view kPlaceholder = "%ls";
constexpr std::string_view kWrapperOpen = "SELECT * FROM (\r\n";
constexpr std::string_view kOrderNewest = ")\r\nORDER BY rowid DESC";
constexpr std::string_view kOrderOldest = ")\r\nORDER BY rowid ASC";
constexpr std::string_view kLimitClose = ")\r\nLIMIT ";

// Fills the template's placeholders with the pieces in order.
void appendFilled(std::string& out, std::string_view templ, const StatementPieces& p) {
    const std::string_view pieces[] = {p.a, p.b, p.c};
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < templ.size()) {
        const std::size_t at = templ.find(kPlaceholder, pos);
        if (at == std::string_view::npos) {
            out.append(templ.substr(pos));
            break;
        }
        out.append(templ.substr(pos, at - pos));
        // A piece is copied without being searched, so a "%ls" inside it stays as it is. Pieces
        // that the template has no place for are ignored.
        if (next < std::size(pieces)) out.append(pieces[next++]);
        pos = at + kPlaceholder.size();
    }
}

// Cuts at the limit without splitting a UTF-8 character.
void cutToLimit(std::string& text) {
    if (text.size() <= kMaxStatementLength) return;
    // The byte at this position is the first to go. If it is the second byte of a two-byte
    // character, the cut moves back one and drops both.
    std::size_t end = kMaxStatementLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

}  // namespace

std::string_view statementTemplate(int id) {
    if (id < 0 || id >= sql_stmt::kCount) return {};
    return kTemplates[static_cast<std::size_t>(id)];
}

bool isQueryStatement(int id) {
    return id >= sql_stmt::kFirstQuery && id <= sql_stmt::kLastQuery;
}

bool buildStatement(const StatementPieces& p, std::string& statement) {
    // The pieces must not point into this string, which is emptied before they are copied.
    statement.clear();
    if (p.id < 0 || p.id >= sql_stmt::kCount) return false;
    // The limit's wrapper opens first and closes last, so rows are ordered before they are counted
    // off. Text "SELECT a FROM t" with order -1 and limit 5 is enclosed by ORDER BY rowid DESC and
    // then by LIMIT 5. A limit of 0 means none.
    if (p.limit != 0) statement.append(kWrapperOpen);
    if (p.order != kOrderNone) statement.append(kWrapperOpen);
    if (p.id == sql_stmt::kCallerText || p.id == sql_stmt::kCallerQuery) {
        statement.append(p.a);
    } else {
        appendFilled(statement, statementTemplate(p.id), p);
    }
    if (p.order < 0) statement.append(kOrderNewest);
    if (p.order > 0) statement.append(kOrderOldest);
    if (p.limit != 0) {
        statement.append(kLimitClose);
        statement.append(std::to_string(p.limit));
    }
    cutToLimit(statement);
    return true;
}

}  // namespace ostrel
