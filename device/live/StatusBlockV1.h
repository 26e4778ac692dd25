#pragma once
// The status block of a first-generation device (answer to "status"), from
// "-------- Status Information --------" to "-------- Status End --------": one line per item,
// an 8-character name, a separator and the value. Each line becomes a status list line and
// its item rule sets the live status record.
#include "device/live/LiveStatusRecord.h"
#include "device/live/LiveView.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace ostrel {

// The lines of the block (names with "SIM0"/"SIM1" as "SIM #1"/"SIM #2" and "Path #5" as
// "Path Cloud", names and values trimmed); nullopt when a marker is missing.
std::optional<std::vector<StatusListLine>> splitStatusBlock(std::string_view answer);

using OperatorNameLookup = std::function<std::string(long networkCode)>;

// The item rule of one line. The SIM operator names are looked up when a SIM's code changes.
void applyStatusItem(const StatusListLine& item, LiveStatusRecord& r,
                     const OperatorNameLookup& lookup);

}  // namespace ostrel
