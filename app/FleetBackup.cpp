#include "FleetBackup.h"

#include "core/AtomicFile.h"
#include "files/ConfigFileText.h"
#include "files/ConfigTextSections.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// The most backups of one device within one second that get names of their own.
constexpr int kMaxSameSecond = 100;

bool isBackupName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, config_file::kExtension) == 0 &&
           name[0] != '.';
}

// The newest backup of the folder: names begin with the time, so the greatest name is the
// newest.
std::string newestBackup(const fs::path& folder) {
    std::error_code ec;
    std::string newest;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isBackupName(name) && it->is_regular_file(ec) && name > newest) newest = name;
    }
    return newest.empty() ? std::string() : (folder / newest).string();
}

std::string backupName(const CalendarTime& localNow, int number) {
    // The autosave name without a device ID: "_YYYYMMDD_HHMMSS.qxf".
    std::string name = autosaveFileName("", localNow).substr(1);
    if (number > 1) name.insert(name.size() - 4, "_" + std::to_string(number));
    return name;
}

bool isKept(const std::string& section) {
    return section != config_file::kLoginSection && section != config_file::kDeviceSection;
}

}  // namespace

bool writeFleetBackup(const std::string& outDir, const std::string& deviceId,
                      std::string_view plain, const Key128& fileKey, const CalendarTime& localNow,
                      FleetBackupFile& file, std::string& error) {
    if (deviceId.empty() || !isSafeDeviceIdForName(deviceId)) {
        error = "the device ID \"" + deviceId.substr(0, 40) + "\" is not a plain file name";
        return false;
    }
    const fs::path folder = fs::path(outDir) / deviceId;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    file.previous = newestBackup(folder);
    int number = 1;
    fs::path path = folder / backupName(localNow, number);
    while (fs::exists(path, ec) && number < kMaxSameSecond)
        path = folder / backupName(localNow, ++number);
    const std::string cipher = encipherConfigText(plain, fileKey);
    if (cipher.empty()) {
        error = "the configuration is too large for a file (" + std::to_string(plain.size()) +
                " bytes)";
        return false;
    }
    if (!writeFileAtomically(path.string(), cipher)) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    file.path = path.string();
    return true;
}

bool readFleetBackup(const std::string& path, const Key128& fileKey, std::string& plain,
                     std::string& error) {
    std::string bytes;
    std::size_t size = 0;
    if (readFileBytes(path, config_file::kMaxBytes, bytes, size) != FileReadResult::Ok) {
        error = "cannot read the previous backup " + path;
        return false;
    }
    if (configFileShape(bytes, fileKey) != ConfigFileShape::Configuration) {
        error = configFileProblem(configFileShape(bytes, fileKey), path, bytes.size());
        return false;
    }
    plain = configTextOf(bytes, fileKey);
    return true;
}

std::vector<std::string> changedParameters(std::string_view older, std::string_view newer) {
    // The first value of each key, as the ini reader takes it.
    using Values = std::map<std::pair<std::string, std::string>, std::string>;
    const auto valuesOf = [](std::string_view text, std::vector<Values::key_type>* order) {
        Values values;
        for (const ConfigTextSection& section : splitConfigText(text)) {
            if (!isKept(section.name)) continue;
            for (const auto& [key, value] : section.pairs)
                if (values.emplace(Values::key_type{section.name, key}, value).second && order)
                    order->push_back({section.name, key});
        }
        return values;
    };
    std::vector<Values::key_type> order;
    const Values before = valuesOf(older, nullptr);
    const Values after = valuesOf(newer, &order);
    std::vector<std::string> changed;
    const auto name = [](const Values::key_type& k) { return "[" + k.first + "] " + k.second; };
    for (const Values::key_type& key : order) {
        const auto was = before.find(key);
        if (was == before.end() || was->second != after.at(key)) changed.push_back(name(key));
    }
    for (const auto& [key, value] : before)
        if (after.find(key) == after.end()) changed.push_back(name(key));
    return changed;
}

}  // namespace ostrel
