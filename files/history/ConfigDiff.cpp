#include "ConfigDiff.h"

#include "device/transfer/WriteVerification.h"

#include <unordered_set>

namespace ostrel {
namespace {

int generationOf(const ParameterSet& set) {
    return set.mainVersion == 1 ? 1 : 2;
}

ParameterDifference differenceOf(const CatalogueRow& row, DifferenceKind kind) {
    ParameterDifference d;
    d.id = row.id;
    d.group = row.group;
    d.section = row.section;
    d.parameter = row.parameter;
    d.name = row.name;
    d.kind = kind;
    return d;
}

// converted: the rows the conversion sets (the others hold their defaults on the converted
// side), or null when nothing was converted.
void compareRows(const std::vector<CatalogueRow>& rows, const ParameterSet& a,
                 const ParameterSet& b, const std::unordered_set<std::int64_t>* converted,
                 ConfigComparison& out) {
    for (const CatalogueRow& row : rows) {
        ++out.compared;
        std::string oldValue = loadedValue(a, row);
        std::string newValue = loadedValue(b, row);
        if (sameDeviceValue(oldValue, newValue, row.kind)) continue;
        const bool onlySecond = converted && converted->count(row.id) == 0;
        ParameterDifference d = differenceOf(
            row, onlySecond ? DifferenceKind::OnlyInSecondGeneration : DifferenceKind::Changed);
        d.oldValue = std::move(oldValue);
        d.newValue = std::move(newValue);
        out.differences.push_back(std::move(d));
    }
}

// The first-generation rows no second-generation row names: their values are lost by the
// conversion, so one that is not its default is a difference.
void compareUnconvertedRows(const ParameterSet& firstGeneration, int firstSide,
                            const ParameterCatalogue& catalogue, ConfigComparison& out) {
    std::unordered_set<std::int64_t> linked;
    for (const CatalogueRow& row : catalogue.second)
        if (row.v1Id != 0) linked.insert(row.v1Id);
    for (const CatalogueRow& row : catalogue.first) {
        if (linked.count(row.id)) continue;
        ++out.compared;
        std::string value = loadedValue(firstGeneration, row);
        if (sameDeviceValue(value, row.defaultValue, row.kind)) continue;
        ParameterDifference d = differenceOf(row, DifferenceKind::OnlyInFirstGeneration);
        (firstSide == 1 ? d.oldValue : d.newValue) = std::move(value);
        out.differences.push_back(std::move(d));
    }
}

}  // namespace

ConfigComparison compareConfigurations(const ParameterSet& older, const ParameterSet& newer,
                                       const ParameterCatalogue& catalogue) {
    ConfigComparison out;
    const int a = generationOf(older);
    const int b = generationOf(newer);
    if (a == b) {
        out.mainVersion = a;
        compareRows(catalogue.rowsOf(a), older, newer, nullptr, out);
        return out;
    }
    out.mainVersion = 2;
    out.converted = true;
    out.convertedSide = a == 1 ? 1 : 2;
    const ParameterSet& first = a == 1 ? older : newer;
    const ParameterSet converted = convertedToSecondGeneration(first, catalogue);
    const ParameterSet& left = a == 1 ? converted : older;
    const ParameterSet& right = a == 1 ? newer : converted;
    const std::unordered_set<std::int64_t> setByConversion = rowsTheConversionSets(catalogue);
    compareRows(catalogue.second, left, right, &setByConversion, out);
    compareUnconvertedRows(first, out.convertedSide, catalogue, out);
    return out;
}

const char* differenceKindName(DifferenceKind kind) {
    switch (kind) {
        case DifferenceKind::Changed:
            return "changed";
        case DifferenceKind::OnlyInFirstGeneration:
            return "only-first-generation";
        case DifferenceKind::OnlyInSecondGeneration:
            return "only-second-generation";
    }
    return "changed";
}

}  // namespace ostrel
