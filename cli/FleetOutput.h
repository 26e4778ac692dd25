#pragma once
// What `ostrel-cli fleet` prints of each device: one JSON object a line (--json) or one row of
// a table, and the progress line of a terminal. Texts from the device are UTF-8 here; the
// table shows their control bytes as \xNN.
#include "app/FleetRunner.h"
#include "app/FleetSession.h"
#include "files/history/ConfigDiff.h"

#include <string>
#include <vector>

namespace ostrel::cli {

// What a job added to the session's result: the files of a backup and the changes a check
// found.
struct FleetJobFiles {
    std::string file;
    std::string previous;
    bool compared = false;  // a check found a previous backup to compare with
    std::vector<ParameterDifference> changed;
};

// "ok", "failed", "refused", "timeout" or "cancelled".
const char* fleetOutcomeWord(FleetOutcome outcome);

// {"code", "outcome", "ok", "seconds", "device_id", "result": {...}, "error"}.
std::string fleetJsonLine(FleetJob job, const FleetDeviceResult& result, const FleetJobFiles& files,
                          const std::string& statusJson);
// The header of the table, then a row a device.
std::string fleetTableHeader();
std::string fleetTableRow(FleetJob job, const FleetDeviceResult& result,
                          const FleetJobFiles& files);
// "37/1000 done, 2 failed, 14 running".
std::string fleetProgressText(const FleetProgress& progress);

}  // namespace ostrel::cli
