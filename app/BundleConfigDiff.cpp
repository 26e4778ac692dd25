/*
 * Turns rows of the parameter tables into the diff text and into the scrubber's list of secret
 * values. Both public functions build their own SELECT, send it as a caller-written statement,
 * walk the result from row 1 and let isSecretParameter judge each parameter. In the diff, a group
 * header row sets the group for the parameter rows after it, so the result depends on the row
 * order.
 */
#include "BundleConfigDiff.h"
#include "BundleSecrets.h"

#include "core/SecretMask.h"

#include "store/ParameterList.h"
#include "store/ParameterTables.h"
#include "store/SqlDatabase.h"

namespace ostrel {
namespace {

namespace diff_column {
// These are the positions of the columns in selectTable's SELECT list, counted from 1. Change the
// two together.
constexpr int kId = 1;
constexpr int kSection = 2;
constexpr int kParameter = 3;
constexpr int kName = 4;
constexpr int kCurrent = 5;
constexpr int kDefault = 6;
constexpr int kType = 7;
}  // namespace diff_column

// The IIF gives the default for a row whose value is NULL, so an unedited parameter compares equal
// and drops out of the diff. The order by id matters because configDiffText carries the last group
// header forward.
bool selectTable(SqlDatabase& database, std::string_view table, ResultSet& rows) {
    const std::string query =
        "SELECT id, section, parameter, name, IIF(value IS NULL, default_value, value), "
        "default_value, type FROM " +
        std::string(table) + " ORDER BY id";
    StatementPieces pieces;
    pieces.id = sql_stmt::kCallerQuery;
    pieces.a = query;
    return database.selectRows(rows, pieces);
}

std::string oneCell(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The backslash is escaped as well, so a real tab and a backslash followed by "t" stay
        // distinct in the output.
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

bool configDiffText(SqlDatabase& database, std::string_view table, std::string& text) {
    text.clear();
    ResultSet rows;
    if (!selectTable(database, table, rows)) return false;
    text = "group\tname\tsection\tparameter\tcurrent\tdefault\n";
    std::string group;
    for (int r = 1; r <= rows.rowCount(); ++r) {
        const std::string_view section = rows.cellView(r, diff_column::kSection);
        const std::string_view parameter = rows.cellView(r, diff_column::kParameter);
        // A row without section or parameter is no setting. It can only change the group name, and
        // only if its id marks it as a group header.
        if (section.empty() || parameter.empty()) {
            if (isGroupHeaderId(rows.cellNumber(r, diff_column::kId)))
                group = rows.cellText(r, diff_column::kName);
            continue;
        }
        const std::string_view current = rows.cellView(r, diff_column::kCurrent);
        const std::string_view defaultValue = rows.cellView(r, diff_column::kDefault);
        // The comparison is on the text of the cells, so "1" and "01" count as different.
        if (current == defaultValue) continue;
        const bool secret = isSecretParameter(
            section, parameter, static_cast<int>(rows.cellNumber(r, diff_column::kType)));
        // Two secrets of equal length print the same, for example "<8 characters>" twice. The
        // line's presence still tells that they differ.
        text += oneCell(group) + '\t' + oneCell(rows.cellView(r, diff_column::kName)) + '\t' +
                oneCell(section) + '\t' + oneCell(parameter) + '\t' +
                (secret ? lengthInPlaceOf(current) : oneCell(current)) + '\t' +
                (secret ? lengthInPlaceOf(defaultValue) : oneCell(defaultValue)) + '\n';
    }
    return true;
}

void addSecretParameterValues(SqlDatabase& database, SecretScrubber& secrets) {
    for (const std::string_view table : {kParameterTableV1, kParameterTableV2}) {
        ResultSet rows;
        const std::string query =
            "SELECT section, parameter, type, value, device_value, "
            "file_value, default_value FROM " +
            std::string(table);
        StatementPieces pieces;
        pieces.id = sql_stmt::kCallerQuery;
        pieces.a = query;
        // A table that cannot be read is passed over, so the other one still gives its secrets.
        if (!database.selectRows(rows, pieces)) continue;
        for (int r = 1; r <= rows.rowCount(); ++r) {
            if (!isSecretParameter(rows.cellView(r, 1), rows.cellView(r, 2),
                                   static_cast<int>(rows.cellNumber(r, 3))))
                continue;
            for (int c = 4; c <= 7; ++c) secrets.add(rows.cellView(r, c));
        }
    }
}

}  // namespace ostrel
