#include "ConfigHistory.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/FileNames.h"
#include "files/ConfigFileText.h"
#include "files/history/ConfigDiff.h"
#include "files/history/ParameterCatalogue.h"
#include "platform/Clock.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using namespace history_index;

constexpr const char* kLatest = "latest";

std::int64_t fileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool isRegularFile(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && !entry.is_symlink(ec);
}

// The index entries by file name: the last line of a name wins, since a second autosave within
// the same second replaces the file the first one wrote.
struct IndexContents {
    std::map<std::string, HistoryEntry> byName;
    std::vector<std::string> order;  // file names in the order of their last line
};

IndexContents readIndex(const std::string& path, const std::string& indexName,
                        std::vector<SkippedHistoryFile>& skipped) {
    IndexContents contents;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line.front() == '#') continue;
        HistoryEntry entry;
        if (!parseHistoryLine(line, entry)) {
            skipped.push_back({indexName + ":" + std::to_string(number), "not an index line"});
            continue;
        }
        const std::string name = entry.fileName;
        if (contents.byName.count(name))
            contents.order.erase(std::find(contents.order.begin(), contents.order.end(), name));
        contents.order.push_back(name);
        contents.byName[name] = std::move(entry);
    }
    return contents;
}

}  // namespace

ConfigHistory::ConfigHistory(const AppPaths& paths, const Key128& fileKey, const CodePage& codePage,
                             std::string notFoundMarker)
    : m_paths(paths),
      m_fileKey(fileKey),
      m_codePage(codePage),
      m_notFoundMarker(std::move(notFoundMarker)) {}

const std::string& ConfigHistory::folder() const {
    return m_paths.autoSaveDir;
}

std::string ConfigHistory::indexFolder() const {
    return m_paths.qxfDir + "/" + kIndexFolder;
}

std::string ConfigHistory::indexPathOf(std::string_view deviceId) const {
    return indexFolder() + "/" + std::string(deviceId) + kExtension;
}

ParameterFile ConfigHistory::read(const std::string& path) const {
    return readParameterFile(path, m_fileKey, m_codePage, m_notFoundMarker);
}

HistoryListing ConfigHistory::list(std::string_view deviceId) const {
    return collect(deviceId, true);
}

HistoryListing ConfigHistory::collect(std::string_view deviceId, bool checkUnindexed) const {
    HistoryListing listing;
    if (folder().empty() || !isSafeDeviceIdForName(deviceId)) return listing;
    const std::string id(deviceId);
    const std::string indexName = id + kExtension;
    IndexContents index = readIndex(indexPathOf(id), indexName, listing.skipped);

    std::vector<HistoryVersion> found;
    for (const std::string& name : index.order) {
        const HistoryEntry& entry = index.byName[name];
        const std::string path = folder() + "/" + name;
        const std::int64_t size = fileSizeOf(path);
        if (size < 0) {
            listing.skipped.push_back({name, "missing"});
        } else if (size != entry.size) {
            listing.skipped.push_back({name, "truncated or changed (" + std::to_string(size) +
                                                 " bytes, " + std::to_string(entry.size) +
                                                 " recorded)"});
        } else {
            found.push_back({0, id, entry, path});
        }
    }

    // The device's files the index does not know: kept when they are its configurations.
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(folder(), ec)) {
        const std::string name = file.path().filename().string();
        if (name.rfind(id + "_", 0) != 0 || index.byName.count(name)) continue;
        std::string nameId, stamp;
        if (!isRegularFile(file) || !parseAutosaveName(name, nameId, stamp) || nameId != id) {
            listing.skipped.push_back({name, "not an autosave name"});
            continue;
        }
        HistoryEntry entry;
        entry.stamp = stamp;
        entry.kind = VersionKind::File;
        entry.fileName = name;
        if (!checkUnindexed) {
            found.push_back({0, id, entry, file.path().string()});
            continue;
        }
        const ParameterFile parsed = read(file.path().string());
        if (!parsed.ok()) {
            listing.skipped.push_back({name, parsed.problem});
        } else if (parsed.set.deviceId != id) {
            listing.skipped.push_back(
                {name, "belongs to " + (parsed.set.deviceId.empty() ? std::string("no device")
                                                                    : parsed.set.deviceId)});
        } else {
            entry.mainVersion = parsed.set.mainVersion;
            entry.size = fileSizeOf(file.path().string());
            found.push_back({0, id, entry, file.path().string()});
        }
    }
    // By time; within one second by the counter of the name.
    const auto counterOf = [](const HistoryVersion& v) {
        std::string id, stamp;
        int counter = 1;
        parseAutosaveName(v.entry.fileName, id, stamp, &counter);
        return counter;
    };
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        if (a.entry.stamp != b.entry.stamp) return a.entry.stamp < b.entry.stamp;
        return counterOf(a) < counterOf(b);
    });
    for (std::size_t i = 0; i < found.size(); ++i) found[i].number = static_cast<int>(i) + 1;
    listing.versions = std::move(found);
    return listing;
}

std::vector<HistoryDevice> ConfigHistory::devices() const {
    std::set<std::string> ids;
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(folder(), ec)) {
        std::string id, stamp;
        if (parseAutosaveName(file.path().filename().string(), id, stamp)) ids.insert(id);
    }
    const std::size_t extension = std::string_view(kExtension).size();
    for (const fs::directory_entry& file : fs::directory_iterator(indexFolder(), ec)) {
        const std::string name = file.path().filename().string();
        if (name.size() <= extension || !name.ends_with(kExtension)) continue;
        const std::string id = name.substr(0, name.size() - extension);
        if (isSafeDeviceIdForName(id)) ids.insert(id);
    }
    std::vector<HistoryDevice> devices;
    for (const std::string& id : ids) {
        const HistoryListing listing = list(id);
        if (listing.versions.empty()) continue;
        devices.push_back(
            {id, static_cast<int>(listing.versions.size()), listing.versions.back().entry.stamp});
    }
    return devices;
}

int ConfigHistory::changedCount(std::string_view deviceId, const std::string& fileName,
                                const ParameterSet& set,
                                const ParameterCatalogue& catalogue) const {
    // The files are read newest first, only until one is the device's: a folder of many
    // autosaves the index does not know costs one file, not all of them.
    const HistoryListing candidates = collect(deviceId, false);
    ParameterSet previous;
    previous.mainVersion = set.mainVersion;
    // The newest readable version before this one; the defaults when there is none.
    for (auto it = candidates.versions.rbegin(); it != candidates.versions.rend(); ++it) {
        if (it->entry.fileName == fileName) continue;  // the version being recorded
        ParameterFile file = read(it->path);
        if (!file.ok() || file.set.deviceId != deviceId) continue;
        previous = std::move(file.set);
        break;
    }
    return static_cast<int>(compareConfigurations(previous, set, catalogue).differences.size());
}

bool ConfigHistory::record(std::string_view deviceId, const std::string& fileName, VersionKind kind,
                           const ParameterSet& set, const ParameterCatalogue* catalogue) {
    if (folder().empty() || !isSafeDeviceIdForName(deviceId) || !isPlainFileName(fileName))
        return false;
    HistoryEntry entry;
    std::string nameId;
    if (!parseAutosaveName(fileName, nameId, entry.stamp)) return false;
    entry.kind = kind;
    entry.mainVersion = set.mainVersion;
    entry.fileName = fileName;
    entry.size = fileSizeOf(folder() + "/" + fileName);
    if (entry.size < 0) return false;
    entry.changed = catalogue ? changedCount(deviceId, fileName, set, *catalogue) : -1;
    const std::string indexPath = indexPathOf(deviceId);
    std::error_code ec;
    fs::create_directories(indexFolder(), ec);
    const bool fresh = fileSizeOf(indexPath) <= 0;
    // One short write at the end: a second program appending at the same time adds its own
    // whole line.
    std::ofstream out(indexPath, std::ios::binary | std::ios::app);
    std::string text = fresh ? std::string(kHeader) + "\n" : std::string();
    text += historyLine(entry);
    out << text << std::flush;
    return static_cast<bool>(out);
}

namespace {

// The version's file, written whole or not at all. A copy of what the device held (a fleet
// backup, which the program writes once and never rewrites) may instead be a second name of the
// same file when both lie on one file system: that saves a second synced write per backup. A
// user's file is always copied, so that editing it later does not change the version.
bool placeCopy(const std::string& from, const std::string& to, bool mayShare) {
    std::error_code ec;
    if (mayShare) fs::create_hard_link(from, to, ec);
    if (mayShare && !ec) return true;
    std::string bytes;
    std::size_t size = 0;
    return readFileBytes(from, config_file::kMaxBytes, bytes, size) == FileReadResult::Ok &&
           writeFileAtomically(to, bytes);
}

}  // namespace

bool ConfigHistory::recordFile(std::string_view deviceId, const std::string& path,
                               const CalendarTime& time, const ParameterCatalogue* catalogue,
                               std::string& problem, VersionKind kind) {
    if (folder().empty() || !isSafeDeviceIdForName(deviceId)) {
        problem = std::string(deviceId) + " is no device ID that can name a file";
        return false;
    }
    ParameterFile file = read(path);
    if (!file.ok()) {
        problem = file.problem;
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder(), ec);
    const std::string stamped = autosaveFileName(deviceId, time);
    std::string name = stamped;
    for (int counter = 2;
         counter <= kMaxSameSecondAutosaves && fileSizeOf(folder() + "/" + name) >= 0; ++counter)
        name = withAutosaveCounter(stamped, counter);
    if (fileSizeOf(folder() + "/" + name) >= 0) {
        problem = "the history of " + std::string(deviceId) + " has " +
                  std::to_string(kMaxSameSecondAutosaves) + " versions of that second already";
        return false;
    }
    if (!placeCopy(path, folder() + "/" + name, kind == VersionKind::Read) ||
        !record(deviceId, name, kind, file.set, catalogue)) {
        problem = "the history in " + folder() + " cannot be written";
        return false;
    }
    return true;
}

bool parseVersionReference(std::string_view reference, std::string& deviceId, int& number) {
    const std::size_t at = reference.rfind('@');
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view which = reference.substr(at + 1);
    if (which == kLatest) {
        number = 0;
    } else {
        int n = 0;
        const auto [end, ec] = std::from_chars(which.data(), which.data() + which.size(), n);
        if (ec != std::errc() || end != which.data() + which.size() || n < 1) return false;
        number = n;
    }
    deviceId = reference.substr(0, at);
    return isSafeDeviceIdForName(deviceId);
}

bool ConfigHistory::resolve(std::string_view reference, HistoryVersion& version,
                            std::string& problem) const {
    std::string id;
    int number = 0;
    if (!parseVersionReference(reference, id, number)) {
        problem = std::string(reference) + " is no version (DEVICE-ID@N or DEVICE-ID@latest)";
        return false;
    }
    const HistoryListing listing = list(id);
    if (listing.versions.empty()) {
        problem = "there is no version of " + id + " in " + folder();
        return false;
    }
    const int count = static_cast<int>(listing.versions.size());
    if (number > count) {
        problem = std::string(reference) + ": " + id + " has " + std::to_string(count) +
                  " version" + (count == 1 ? "" : "s");
        return false;
    }
    version = listing.versions[static_cast<std::size_t>(number == 0 ? count : number) - 1];
    return true;
}

}  // namespace ostrel
