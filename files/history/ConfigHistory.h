#pragma once
// The configuration history of every device: the autosaves in the working directory's
// QXF/AutoSave folder, one version each, and per device an index (HistoryIndex.h) in
// QXF/History that says of each version when it was made, by what (a read, a write, a file), in
// which main version and how many parameters it changed. The index stands beside the autosave
// folder, not in it, so that the folder keeps holding autosaves only. Nothing leaves the machine.
//
// Listing reads the index and looks at the folder: an indexed file that is missing or no longer
// has its recorded size is skipped and named; an autosave of the device the index does not know
// is checked (a configuration file of that device) and listed as kind "file"; damaged, foreign
// and hand-renamed files are skipped and named. Versions are numbered from 1, oldest first.
//
// No window and no database: a caller that wants changed counts hands in the catalogue.
#include "cloud/EncryptedBuffer.h"
#include "files/history/HistoryIndex.h"
#include "files/history/ParameterSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class CodePage;
struct AppPaths;
struct CalendarTime;
struct ParameterCatalogue;

struct HistoryVersion {
    int number = 0;  // 1 for the oldest
    std::string deviceId;
    HistoryEntry entry;  // stamp, kind, main version, changed count, size, file name
    std::string path;
};

struct SkippedHistoryFile {
    std::string name;  // a file name, or "<index>:<line>" for a line of the index
    std::string reason;
};

struct HistoryListing {
    std::vector<HistoryVersion> versions;
    std::vector<SkippedHistoryFile> skipped;
};

struct HistoryDevice {
    std::string deviceId;
    int versions = 0;
    std::string newestStamp;
};

class ConfigHistory {
public:
    // The paths are kept by reference (the program's paths live as long as it does).
    ConfigHistory(const AppPaths& paths, const Key128& fileKey, const CodePage& codePage,
                  std::string notFoundMarker);

    // Where the versions are (QXF/AutoSave) and where the indexes are (QXF/History).
    const std::string& folder() const;
    std::string indexFolder() const;

    // The versions of one device.
    HistoryListing list(std::string_view deviceId) const;
    // The devices with versions, by device ID.
    std::vector<HistoryDevice> devices() const;

    // Records the configuration file just written in the folder (an autosave) as the device's
    // newest version. The changed count is taken against the previous version (the defaults
    // for the first) when a catalogue is given. False when the index cannot be written or the
    // device ID is no plain file name.
    bool record(std::string_view deviceId, const std::string& fileName, VersionKind kind,
                const ParameterSet& set, const ParameterCatalogue* catalogue);
    // Copies a configuration file into the folder under the autosave name of the time (with
    // the counter of a second one within that second: no version is replaced) and records it
    // for the device, as kind "file" or, for a copy of what the device held (a fleet backup),
    // "read". False with a problem text naming the file.
    bool recordFile(std::string_view deviceId, const std::string& path, const CalendarTime& time,
                    const ParameterCatalogue* catalogue, std::string& problem,
                    VersionKind kind = VersionKind::File);

    // The version a reference names: "DEVICE-ID@N" (N from 1, oldest first) or
    // "DEVICE-ID@latest". False with a problem text.
    bool resolve(std::string_view reference, HistoryVersion& version, std::string& problem) const;

    // A configuration file of the history (or any), read and checked.
    ParameterFile read(const std::string& path) const;

    std::string indexPathOf(std::string_view deviceId) const;

private:
    // The versions; with checkUnindexed false the autosaves the index does not know are taken
    // by their names, unread.
    HistoryListing collect(std::string_view deviceId, bool checkUnindexed) const;
    int changedCount(std::string_view deviceId, const std::string& fileName,
                     const ParameterSet& set, const ParameterCatalogue& catalogue) const;

    const AppPaths& m_paths;
    const Key128& m_fileKey;
    const CodePage& m_codePage;
    std::string m_notFoundMarker;
};

// A reference of the form "DEVICE-ID@N" or "DEVICE-ID@latest" (N >= 1; 0 for latest).
bool parseVersionReference(std::string_view reference, std::string& deviceId, int& number);

}  // namespace ostrel
