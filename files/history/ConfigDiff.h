#pragma once
// The differences between two configurations, parameter by parameter: two sets in, a list of
// differences out, no database, no file, no window. Each value is the one a load of the set
// gives (its default where the set lacks it), and two values are compared by the value form of
// the parameter's editor kind, as the verified write compares them (sameDeviceValue). A
// first-generation set against a second-generation one is compared after the first is
// converted: every second-generation row then, plus the first-generation rows the conversion
// has nowhere to put, and the result says it was converted.
#include "files/history/ParameterCatalogue.h"
#include "files/history/ParameterSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

enum class DifferenceKind {
    Changed,                 // both sides have the parameter, with different values
    OnlyInFirstGeneration,   // a first-generation parameter the second generation has not
    OnlyInSecondGeneration,  // a second-generation parameter the first generation has not
};

struct ParameterDifference {
    std::int64_t id = 0;  // the catalogue id in the table of the comparison
    std::string group;
    std::string section;
    std::string parameter;
    std::string name;
    std::string oldValue;  // the first set's; empty for a parameter only in the second generation
    std::string newValue;  // the second set's; empty for one only in the first generation
    DifferenceKind kind = DifferenceKind::Changed;
};

struct ConfigComparison {
    int mainVersion = 0;     // the generation compared in (2 after a conversion)
    bool converted = false;  // one side was converted from the first generation
    int convertedSide = 0;   // 1 or 2: which one, 0 when none
    std::size_t compared = 0;
    std::vector<ParameterDifference> differences;
    bool equal() const { return differences.empty(); }
};

// Sets of main version 0 count as second generation (as the tool's table choice does).
ConfigComparison compareConfigurations(const ParameterSet& older, const ParameterSet& newer,
                                       const ParameterCatalogue& catalogue);

// "changed", "only-first-generation", "only-second-generation".
const char* differenceKindName(DifferenceKind kind);

}  // namespace ostrel
