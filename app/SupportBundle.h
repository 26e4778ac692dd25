#pragma once
// The support bundle: one .tar.gz an installer sends when a site misbehaves, with the device's
// identification, its last status record and event list, the configuration's differences from
// the defaults, the debug logs of the last days, and the tool's version and settings.
//
// Never in it: the credentials file, the shipped defaults file, configuration files, and any
// password or key the program knows (the program and device passwords, the custom relay key,
// the built-in key material, the values of secret parameters, passwords the caller names):
// secret parameters are given as their length, settings keys naming a secret lose their value,
// and every page is scrubbed of the known secrets before it is packed. Logs are taken without
// following a symbolic link. Loop thread only.
#include "app/BundleLogs.h"
#include "device/link/DeviceIdentity.h"
#include "device/live/EventList.h"
#include "device/live/LiveStatusRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

class ToolCore;

struct SupportBundleSources {
    // Where the pages come from, for the reader: "the device over USB", "the working
    // directory", ...
    std::string origin;
    const DeviceIdentity* identity = nullptr;  // null: none known
    int mainVersion = 0;
    const LiveStatusRecord* status = nullptr;  // null: no status round was seen
    const EventList* events = nullptr;         // null: the event log was not read
    std::vector<std::string> notes;            // lines for the bundle's README
    // Passwords the caller holds besides the credentials (a file password, a password given
    // for this run).
    std::vector<std::string> extraSecrets;
    std::int64_t now = 0;  // seconds since 1970: the bundle's time and the logs' window
    BundleLogLimits logLimits;
};

struct SupportBundleReport {
    std::vector<std::string> entries;  // the names in the archive
    std::vector<std::string> skipped;  // what was left out, with the reason
};

// The archive's bytes.
std::string buildSupportBundle(ToolCore& core, const SupportBundleSources& sources,
                               SupportBundleReport& report);
// Built and written to the path (through a temporary file). False with a reason.
bool writeSupportBundle(ToolCore& core, const SupportBundleSources& sources,
                        const std::string& path, SupportBundleReport& report, std::string& error);

// "ostrel-bundle-YYYYMMDD-HHMMSS.tar.gz" of the time (UTC), the name offered for saving.
std::string supportBundleName(std::int64_t now);

}  // namespace ostrel
