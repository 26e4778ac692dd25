#pragma once
// Where a fleet backup goes and what a check compares: DIR/<device ID>/YYYYMMDD_HHMMSS.qxf,
// enciphered as every configuration file is, written whole or not at all; the device's
// previous backup is the newest file of its folder before the new one; the check compares the
// two as the history's diff does (ConfigDiff.h): each parameter's loaded value by the value
// form of its editor kind, with its group and name from the catalogue.
//
// Threads: any; nothing is shared.
#include "cloud/EncryptedBuffer.h"
#include "files/history/ConfigDiff.h"
#include "platform/Clock.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class CodePage;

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

// The differences between the previous backup (its path) and the plain text just read, in
// catalogue order. False with the reason when the previous backup cannot be read.
bool compareWithPreviousBackup(const std::string& previousPath, std::string_view plain,
                               const Key128& fileKey, const CodePage& codePage,
                               const ParameterCatalogue& catalogue,
                               std::vector<ParameterDifference>& changed, std::string& error);

}  // namespace ostrel
