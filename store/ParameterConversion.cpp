/*
 * Carries first-generation values over into Ostrel_v2 in two layers: a pure translation from a
 * number and its value to a list of row updates, and a database pass that runs those updates for
 * each linked row. The pass resets the table first, then reads the links, then feeds one prepared
 * UPDATE from the lists. Because of the reset, an empty list means that the row keeps its default.
 * Some rules write to a neighbour of the linked row, so a row can change without a link of its
 * own.
 */
#include "ParameterConversion.h"

#include "store/ParameterTables.h"
#include "store/SqlDatabase.h"

#include <cstdlib>

namespace ostrel {
namespace {

constexpr long kDnsNumber = 1105;
constexpr long kDnsPrimaryRow = 1205;
constexpr long kDnsSecondaryRow = 1206;
// Nine digits give at most 999999999, which fits even a 32-bit long, so followNumber cannot
// overflow.
constexpr std::size_t kMaxFollowDigits = 9;

// First mapping: the channels of a reporting path, compared as text.
constexpr const char* kChannelCodes[] = {"11", "12", "13", "14", "31", "32",
                                         "33", "34", "21", "22", "23", "24"};
// Second mapping: input wiring 1 to 8.
constexpr const char* kInputTypeCodes[] = {"21", "31", "22", "32", "23", "33", "24", "34"};
// Third mapping: output types 1 to 5.
constexpr const char* kOutputTypeCodes[] = {"31", "32", "34", "21", "22"};

bool isServerNumber(long m, int offset) {
    return (m == 1800 + offset || m == 1900 + offset || m == 2000 + offset || m == 2100 + offset);
}

// The number as C's atol reads it: blanks, a sign, digits.
long decimalOf(const std::string& v) {
    return std::strtol(v.c_str(), nullptr, 10);
}

// N comes from the array, so the range check follows the table's length. Numbers count from 1:
// input type 3 gives "22", while 0 or 9 gives "0".
template <std::size_t N>
std::string mapped(const char* const (&codes)[N], long number) {
    if (number < 1 || number > static_cast<long>(N)) return "0";
    return codes[number - 1];
}

// The comparison is on the exact text: "12" gives "24", but "01" or " 1" gives "0".
std::string channelCode(const std::string& item) {
    for (int k = 1; k <= 12; ++k)
        if (item == std::to_string(k)) return kChannelCodes[k - 1];
    return "0";
}

// Each comma-separated item yields one code, unknown and empty items included, so positions are
// kept: "1,,2" becomes "11+0+12".
std::string pathCodes(const std::string& v) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = v.find(',', start);
        if (!out.empty()) out += '+';
        out += channelCode(v.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

std::string followNumber(const std::string& v) {
    long number = 0;
    for (std::size_t i = 1; i < v.size() && i <= kMaxFollowDigits; ++i) {
        if (v[i] < '0' || v[i] > '9') break;
        number = number * 10 + (v[i] - '0');
    }
    return std::to_string(number);
}

}  // namespace

// The tested numbers do not overlap, so the order of the tests has no effect on the result.
ConversionRule conversionRuleFor(long m) {
    if (m == kDnsNumber) return ConversionRule::DnsPair;
    if (isServerNumber(m, 2)) return ConversionRule::ServerPort;
    if (isServerNumber(m, 5)) return ConversionRule::ServerKey;
    if (m >= 2201 && m <= 2212) return ConversionRule::Channel;
    if (m >= 2301 && m <= 2304) return ConversionRule::PathChannels;
    if (m == 2702 || m == 2802 || m == 2902 || m == 3002) return ConversionRule::InputType;
    if (m == 3101 || m == 3201) return ConversionRule::OutputType;
    if (m == 3105 || m == 3205) return ConversionRule::OutputFollow;
    return ConversionRule::Copy;
}

std::vector<RowValue> conversionUpdates(long m, long n, const std::string& v,
                                        const std::string& d) {
    switch (conversionRuleFor(m)) {
        // The linked row n is not used here; both targets are fixed. The split is at the first
        // comma, and without a comma both rows keep their defaults.
        case ConversionRule::DnsPair: {
            const std::size_t comma = v.find(',');
            if (comma == std::string::npos) return {};
            return {{kDnsPrimaryRow, v.substr(0, comma)}, {kDnsSecondaryRow, v.substr(comma + 1)}};
        }
        case ConversionRule::ServerPort:
            // With n = 40, "U5000" gives row 40 "5000" and row 41 "1". Without the "U" the flag
            // row is left as the reset set it.
            if (!v.empty() && v.front() == 'U') return {{n, v.substr(1)}, {n + 1, "1"}};
            return {{n, v}};
        case ConversionRule::ServerKey:
            if (v.empty()) return {{n - 1, "0"}};
            // The size test covers a lone quote, where size() - 2 would wrap round to a huge
            // length.
            if (v.front() == '"')
                return {{n, v.size() < 2 ? "" : v.substr(1, v.size() - 2)}, {n - 1, "1"}};
            return {{n, "0x" + v}, {n - 1, "1"}};
        case ConversionRule::Channel:
            return {{n, v.empty() ? "0" : "1"}};
        case ConversionRule::PathChannels:
            if (v.empty()) return {};
            if (v == "0") return {{n, "0"}};
            return {{n, pathCodes(v)}};
        case ConversionRule::InputType:
            // Empty or non-numeric text reads as 0 and maps to "0", so a missing old value still
            // replaces the default here.
            return {{n, mapped(kInputTypeCodes, decimalOf(v))}};
        case ConversionRule::OutputType:
            return {{n, mapped(kOutputTypeCodes, decimalOf(v))}};
        case ConversionRule::OutputFollow:
            if (v.empty()) return {};
            // "E110" puts "1110" into row n - 1 and leaves row n alone.
            if (v.front() == 'E') return {{n - 1, "1" + v.substr(1)}};
            if (v.front() == 'X') return {{n, followNumber(v)}};
            return {{n, v}};
        case ConversionRule::Copy:
            // The reset has already put the default into value, so an equal value needs no update;
            // file_value then stays NULL even with fileFlag.
            if (v == d) return {};
            return {{n, v}};
    }
    return {};
}

namespace {

// The second-generation rows with a first-generation counterpart: id, v1_id, the default and
// the first-generation value (a missing row or a NULL value reads as empty).
constexpr std::string_view kLinkedRowsQuery =
    "SELECT v.id, v.v1_id, v.value, o.value FROM Ostrel_v2 v"
    " LEFT JOIN Ostrel o ON o.id = v.v1_id WHERE v.v1_id IS NOT NULL ORDER BY v.id";

std::string resetAssignments(bool deviceFlag, bool fileFlag) {
    std::string set = "value=default_value";
    if (deviceFlag) set += ", device_value=default_value";
    if (fileFlag) set += ", file_value=NULL";
    return set;
}

// ?1 is repeated, so a single bound value fills every chosen column.
std::string valueAssignments(bool deviceFlag, bool fileFlag) {
    std::string set = "value=?1";
    if (deviceFlag) set += ", device_value=?1";
    if (fileFlag) set += ", file_value=?1";
    return set;
}

// Returns at the first failure with earlier updates still in place, so it must run inside a
// transaction that the caller rolls back.
bool convertRows(SqlDatabase& database, bool deviceFlag, bool fileFlag) {
    // As a condition, rowid holds for every row whose rowid is not 0. The reset must precede the
    // query, which reads value as the default.
    if (!database.updateRows(kParameterTableV2, resetAssignments(deviceFlag, fileFlag), "rowid"))
        return false;
    ResultSet rows;
    StatementPieces query;
    query.id = sql_stmt::kCallerQuery;
    query.a = kLinkedRowsQuery;
    if (!database.selectRows(rows, query)) return false;

    const std::string assignments = valueAssignments(deviceFlag, fileFlag);
    StatementPieces update;
    update.id = sql_stmt::kUpdate;
    update.a = kParameterTableV2;
    update.b = assignments;
    update.c = "id=?2";
    PreparedStatement statement = database.prepare(update);
    if (!statement.isValid()) return false;
    for (int r = 1; r <= rows.rowCount(); ++r) {
        const long n = static_cast<long>(rows.cellNumber(r, 1));
        const long m = static_cast<long>(rows.cellNumber(r, 2));
        // Column 4 is the first-generation value and column 3 the default, the reverse of their
        // order in the query.
        for (const RowValue& row :
             conversionUpdates(m, n, rows.cellText(r, 4), rows.cellText(r, 3))) {
            if (!statement.run({row.value, static_cast<std::int64_t>(row.id)})) return false;
        }
    }
    return true;
}

}  // namespace

bool convertToMainVersion2(SqlDatabase& database, bool deviceFlag, bool fileFlag) {
    if (!database.beginTransaction()) return false;
    if (convertRows(database, deviceFlag, fileFlag) && database.commitTransaction()) return true;
    // Also reached when the commit fails, since SQLite can leave the transaction open after a
    // failed COMMIT.
    database.rollbackTransaction();
    return false;
}

}  // namespace ostrel
