/*
 * Turns the store's write query into WriteRow records, emptying the output first so a failed query
 * leaves no old rows.
 */
#include "WriteSet.h"

#include "store/ParameterStore.h"
#include "store/ResultSet.h"

namespace ostrel {

bool selectWriteRows(DeviceValues& store, std::vector<WriteRow>& rows) {
    rows.clear();
    ResultSet set;
    if (!store.selectParametersToWrite(set)) return false;
    constexpr int kSection = 1, kParameter = 2, kDefault = 3, kValue = 4, kWriteDefault = 5;
    rows.reserve(static_cast<std::size_t>(set.rowCount()));
    for (int r = 1; r <= set.rowCount(); ++r) {
        // Just a cell of 1 marks a row as always written; otherwise removesParameter may remove
        // it.
        rows.push_back(WriteRow{set.cellText(r, kSection), set.cellText(r, kParameter),
                                set.cellText(r, kDefault), set.cellText(r, kValue),
                                set.cellNumber(r, kWriteDefault) == 1});
    }
    return true;
}

}  // namespace ostrel
