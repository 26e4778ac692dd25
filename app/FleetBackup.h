#pragma once
// Where a fleet backup goes and what a check compares: DIR/<device ID>/YYYYMMDD_HHMMSS.qxf,
// enciphered as every configuration file is, written whole or not at all; the device's
// previous backup is the newest file of its folder before the new one; the check lists the
// parameters whose value differs between the two (the [LOGIN] and [DEVICE] keys are the
// files', not the device's configuration, and are left out).
//
// Threads: any; nothing is shared.
#include "cloud/EncryptedBuffer.h"
#include "platform/Clock.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct FleetBackupFile {
    std::string path;      // the file written
    std::string previous;  // the newest backup before it ("" for the first)
};

// Writes the plain text (8-bit) enciphered with the file key. False with the reason in words:
// a device ID that is not a plain file name, a folder or file that cannot be written.
bool writeFleetBackup(const std::string& outDir, const std::string& deviceId,
                      std::string_view plain, const Key128& fileKey, const CalendarTime& localNow,
                      FleetBackupFile& file, std::string& error);

// The plain text of a backup; false with the reason when it cannot be read.
bool readFleetBackup(const std::string& path, const Key128& fileKey, std::string& plain,
                     std::string& error);

// "[section] key" of every parameter whose value differs, is new or is gone, in the order of
// the newer text (the gone ones last).
std::vector<std::string> changedParameters(std::string_view older, std::string_view newer);

}  // namespace ostrel
