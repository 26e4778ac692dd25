#pragma once
// The command line's cloud options: --cloud CODE (a device reached through the relay) and
// --relay HOST:PORT, checked before anything runs. A wrong combination or a device code the
// device-code rule refuses is a usage error with the rule's reason.
#include "cli/CliArguments.h"
#include "cloud/session/DeviceCode.h"

#include <string>

namespace ostrel::cli {

// The commands the relay offers (upgrade only with --relay-firmware).
bool offeredThroughRelay(const CliOptions& options);
// Why a device code is refused, in words.
std::string deviceCodeProblem(DeviceCodeCheck check, const std::string& code);
// False with the reason for --cloud, --relay and --relay-firmware that do not go together, a
// device code that the rule refuses, or a HOST:PORT that is none.
bool checkCloudOptions(const CliOptions& options, std::string& error);

}  // namespace ostrel::cli
