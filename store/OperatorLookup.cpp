/*
 * Turns a numeric network code into display text through one bound query on the MCCMNC table; the
 * code is appended, so an unknown network still shows its number.
 */
#include "OperatorLookup.h"

#include "store/SqlDatabase.h"

namespace ostrel {
namespace {

constexpr const char* kOperatorTable = "MCCMNC";
constexpr const char* kNameColumn = "network";
constexpr const char* kCodeCondition = "mccmnc=?1";

}  // namespace

std::string lookupOperatorName(SqlDatabase& database, long long code) {
    if (code == 0) return {};
    const std::string name = database.selectValue(kOperatorTable, kNameColumn, kCodeCondition,
                                                  {static_cast<std::int64_t>(code)});
    return name + " (" + std::to_string(code) + ")";
}

}  // namespace ostrel
