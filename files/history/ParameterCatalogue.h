#pragma once
// The catalogue rows a comparison needs, read once from data.db into memory: for each
// generation's table every parameter row with its group title, display name, editor kind,
// default and (second generation) the first-generation row it corresponds to. With it a
// first-generation set is converted into a second-generation one without touching the tables.
#include "files/history/ParameterSet.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace ostrel {

class SqlDatabase;

struct CatalogueRow {
    std::int64_t id = 0;
    std::string section;
    std::string parameter;
    std::string name;
    std::string group;  // the title of the group header row above it ("" before the first)
    int kind = 0;       // the editor kind (type)
    std::string defaultValue;
    std::int64_t v1Id = 0;  // second generation: the linked first-generation id; 0 for none
};

struct ParameterCatalogue {
    std::vector<CatalogueRow> first;   // table Ostrel, in id order
    std::vector<CatalogueRow> second;  // table Ostrel_v2, in id order

    // The rows of main version 1, or of the second generation for any other.
    const std::vector<CatalogueRow>& rowsOf(int mainVersion) const {
        return mainVersion == 1 ? first : second;
    }
    bool empty() const { return first.empty() && second.empty(); }
};

// Reads both tables. False when a query failed or a table has no parameter row.
bool readParameterCatalogue(SqlDatabase& database, ParameterCatalogue& catalogue);

// The value a load of the set gives the row: the set's value, or the default when the set
// lacks the pair or its value is empty.
std::string loadedValue(const ParameterSet& set, const CatalogueRow& row);

// A first-generation set as the second-generation one the conversion makes of it: every
// second-generation row starts at its default and each linked row takes the converted
// first-generation value (the rules of the conversion between main versions). The result has
// main version 2 and the set's device ID.
// The ids of the second-generation rows the conversion can set: the linked rows and the rows
// beside them that a rule fills (a UDP or AES flag, the second DNS server, an output's event).
std::unordered_set<std::int64_t> rowsTheConversionSets(const ParameterCatalogue& catalogue);

ParameterSet convertedToSecondGeneration(const ParameterSet& firstGeneration,
                                         const ParameterCatalogue& catalogue);

}  // namespace ostrel
