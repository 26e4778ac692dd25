/*
 * Loads the two parameter tables into memory and converts first-generation sets with them, without
 * further queries. readTable turns the group header rows into a field of the parameter rows that
 * follow. The conversion follows each second-generation row's link to its first-generation row,
 * takes the loaded value and applies the updates that conversionUpdates returns. The catalogue has
 * to be read successfully before the other functions give useful results.
 */
#include "ParameterCatalogue.h"

#include "store/ParameterConversion.h"
#include "store/ParameterTables.h"
#include "store/ResultSet.h"
#include "store/SqlDatabase.h"

#include <unordered_map>

namespace ostrel {
namespace {

// The order of the columns fixes the cell numbers that readTable uses, starting at 1.
constexpr std::string_view kFirstColumns = "id, section, parameter, name, type, default_value";
// The link comes last, so the first six cells mean the same in both queries.
constexpr std::string_view kSecondColumns =
    "id, section, parameter, name, type, default_value, v1_id";

bool readTable(SqlDatabase& database, std::string_view table, bool withV1Id,
               std::vector<CatalogueRow>& rows) {
    rows.clear();
    // The order is needed for the groups: a header row gives its title to the rows after it.
    const std::string tail = " ORDER BY id";
    StatementPieces query;
    query.id = sql_stmt::kSelectFromTail;
    query.a = withV1Id ? kSecondColumns : kFirstColumns;
    query.b = table;
    query.c = tail;
    ResultSet result;
    if (!database.selectRows(result, query)) return false;
    std::string group;
    for (int r = 1; r <= result.rowCount(); ++r) {
        const std::string_view section = result.cellView(r, 2);
        const std::string_view parameter = result.cellView(r, 3);
        // A row with neither section nor parameter is a group header, and its name is the title. A
        // row with just one of the two is still a parameter.
        if (section.empty() && parameter.empty()) {
            group = result.cellText(r, 4);
            continue;
        }
        CatalogueRow row;
        row.id = result.cellNumber(r, 1);
        row.section = section;
        row.parameter = parameter;
        row.name = result.cellText(r, 4);
        row.group = group;
        row.kind = static_cast<int>(result.cellNumber(r, 5));
        row.defaultValue = result.cellText(r, 6);
        // The seventh cell exists in the wider query only. Rows of the first table keep 0.
        if (withV1Id) row.v1Id = result.cellNumber(r, 7);
        rows.push_back(std::move(row));
    }
    // A table with nothing but header rows counts as a failure too.
    return !rows.empty();
}

}  // namespace

bool readParameterCatalogue(SqlDatabase& database, ParameterCatalogue& catalogue) {
    return readTable(database, kParameterTableV1, false, catalogue.first) &&
           readTable(database, kParameterTableV2, true, catalogue.second);
}

std::string loadedValue(const ParameterSet& set, const CatalogueRow& row) {
    const std::string* value = set.find(row.section, row.parameter);
    // With a default of "5", an empty value from a file gives "5", while an empty value in a
    // converted set stays empty.
    if (!value || (value->empty() && set.emptyIsDefault)) return row.defaultValue;
    return *value;
}

std::unordered_set<std::int64_t> rowsTheConversionSets(const ParameterCatalogue& catalogue) {
    // First-generation values that take every rule down each of its branches.
    static const char* const kProbes[] = {"", "1", "U1", "\"k\"", "k", "a,b", "E1", "X1"};
    std::unordered_set<std::int64_t> ids;
    for (const CatalogueRow& row : catalogue.second) {
        if (row.v1Id == 0) continue;
        // A linked row counts even if no probe yields an update for it.
        ids.insert(row.id);
        // Only the ids of the updates are kept, so the "-" given as default never reaches a
        // result.
        for (const char* probe : kProbes)
            for (const RowValue& update : conversionUpdates(row.v1Id, row.id, probe, "-"))
                ids.insert(update.id);
    }
    return ids;
}

ParameterSet convertedToSecondGeneration(const ParameterSet& firstGeneration,
                                         const ParameterCatalogue& catalogue) {
    // The pointers refer to the caller's catalogue, which stays unchanged during the call.
    std::unordered_map<std::int64_t, const CatalogueRow*> firstById;
    for (const CatalogueRow& row : catalogue.first) firstById.emplace(row.id, &row);
    std::unordered_map<std::int64_t, std::string> values;
    // All defaults must be in place before the first update. An update may name another row than
    // the linked one, and a default written later would overwrite it.
    for (const CatalogueRow& row : catalogue.second) values[row.id] = row.defaultValue;
    for (const CatalogueRow& row : catalogue.second) {
        if (row.v1Id == 0) continue;
        const auto first = firstById.find(row.v1Id);
        // If the link names no row of the first table, the conversion gets an empty value.
        const std::string v =
            first == firstById.end() ? std::string() : loadedValue(firstGeneration, *first->second);
        for (RowValue& update : conversionUpdates(row.v1Id, row.id, v, row.defaultValue)) {
            const auto target = values.find(update.id);
            // Updates for ids outside the second table are dropped. When two updates name the same
            // row, the later one stays.
            if (target != values.end()) target->second = std::move(update.value);
        }
    }
    ParameterSet converted;
    converted.mainVersion = 2;
    // Otherwise loadedValue would replace an empty value that the conversion stored with the
    // default.
    converted.emptyIsDefault = false;
    converted.deviceId = firstGeneration.deviceId;
    for (const CatalogueRow& row : catalogue.second)
        converted.values.emplace(std::make_pair(row.section, row.parameter), values[row.id]);
    return converted;
}

}  // namespace ostrel
