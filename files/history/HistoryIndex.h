#pragma once
// The index of one device's configuration history: a text file in QXF/History,
// "<DEVICE-ID>.history", one version a line, appended to as versions are recorded:
//
//     # OSTREL configuration history 1
//     20250203_090507<TAB>read<TAB>2<TAB>12<TAB>18864<TAB>QX-0012AB34_20250203_090507.qxf
//
// local time stamp, kind, main version, changed parameter count ("-" when not known), size of
// the file in bytes and its name in the same folder. Lines beginning with "#" are comments.
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

enum class VersionKind { Read, Write, File };

namespace history_index {
inline constexpr const char* kHeader = "# OSTREL configuration history 1";
inline constexpr const char* kExtension = ".history";
// The folder of the indexes, in the QXF folder beside AutoSave.
inline constexpr const char* kIndexFolder = "History";
// The time stamp of autosave names: YYYYMMDD_HHMMSS.
inline constexpr std::size_t kStampLength = 15;
}  // namespace history_index

struct HistoryEntry {
    std::string stamp;  // YYYYMMDD_HHMMSS, local time
    VersionKind kind = VersionKind::Read;
    int mainVersion = 0;
    int changed = -1;  // -1: not known
    std::int64_t size = 0;
    std::string fileName;
};

// "read", "write", "file".
const char* versionKindName(VersionKind kind);
bool versionKindOfName(std::string_view name, VersionKind& kind);

// A stamp of digits in the form YYYYMMDD_HHMMSS whose date and time can be.
bool isHistoryStamp(std::string_view stamp);

// One line of an index (without its line end). False for a line that is not an entry: wrong
// field count, an unknown kind, a bad stamp, number or file name (a name with a separator or
// "..", or not ending in ".qxf").
bool parseHistoryLine(std::string_view line, HistoryEntry& entry);
// The line of an entry, with its line end.
std::string historyLine(const HistoryEntry& entry);

// A second autosave of a device within the same second gets a counter after the stamp
// ("QX-0012AB34_20250203_090507_2.qxf", up to 9) instead of replacing the first one's file.
inline constexpr int kMaxSameSecondAutosaves = 9;

// "QX-0012AB34_20250203_090507.qxf" (or with a counter "_2" to "_9" before ".qxf") gives the
// device ID, the stamp and the counter (1 without one); false for a name not of that form (a
// hand-renamed file).
bool parseAutosaveName(std::string_view fileName, std::string& deviceId, std::string& stamp,
                       int* counter = nullptr);
// The autosave name with the counter (2 to 9) before ".qxf"; the name itself for 1.
std::string withAutosaveCounter(std::string_view fileName, int counter);

}  // namespace ostrel
