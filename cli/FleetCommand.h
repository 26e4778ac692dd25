#pragma once
// ostrel-cli fleet FILE JOB: a job on every device of a fleet file through the cloud relay,
// many sessions at once on one loop (docs/fleet.md).
#include "cli/CliArguments.h"
#include "cli/CliShell.h"

#include <ostream>
#include <string>

namespace ostrel::cli {

int runFleet(const CliOptions& options, CliShell& shell, std::ostream& out);
std::string fleetHelpText();
// --jobs N: 1 to the most sessions a run takes. False with the reason.
bool parseFleetJobs(const std::string& value, int& jobs, std::string& error);

// --passwords FILE: its text, when only its owner may read it (no read, write or execute
// right for the group or others). False with the reason.
bool readOwnerOnlyFile(const std::string& path, std::string& text, std::string& error);

}  // namespace ostrel::cli
