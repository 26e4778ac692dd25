/*
 * Writes, reads and compares the enciphered configuration backups kept in one folder per device. A
 * write checks the device ID, makes the folder, notes the newest backup already there, picks a
 * name from the local time, then enciphers and stores the text. A comparison reads the earlier
 * backup back with the same file key and turns both texts into parameter sets. The functions share
 * no state: the caller passes the path found by the write on to the comparison.
 */
#include "FleetBackup.h"

#include "core/AtomicFile.h"
#include "files/ConfigFileText.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// The most backups of one device within one second that get names of their own.
constexpr int kMaxSameSecond = 100;

bool isBackupName(const std::string& name) {
    // The length test refuses a name that is nothing but the extension, and names with a leading
    // dot are passed over as well.
    return name.size() > 4 && name.compare(name.size() - 4, 4, config_file::kExtension) == 0 &&
           name[0] != '.';
}

// The newest backup of the folder: names begin with the time, so the greatest name is the
// newest.
std::string newestBackup(const fs::path& folder) {
    // A folder that cannot be listed gives an empty result, the same as a folder without backups.
    // An error on the way ends the search with the greatest name found so far.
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
    // The number goes before the four characters of the extension, as in "20270104_093000_2.qxf".
    // Since "." sorts before "_", this name is greater than "20270104_093000.qxf" and counts as
    // newer.
    if (number > 1) name.insert(name.size() - 4, "_" + std::to_string(number));
    return name;
}

}  // namespace

bool writeFleetBackup(const std::string& outDir, const std::string& deviceId,
                      std::string_view plain, const Key128& fileKey, const CalendarTime& localNow,
                      FleetBackupFile& file, std::string& error) {
    // The ID becomes a folder name below outDir, so it is checked before a path is built from it.
    // The message quotes 40 characters of it at most.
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
    // This must come before the write, or the search would find the new file itself. It is filled
    // in even if a later step fails, whereas file.path is set only on success.
    file.previous = newestBackup(folder);
    int number = 1;
    fs::path path = folder / backupName(localNow, number);
    // A second backup within the same second moves on to the next number instead of taking the
    // first one's name.
    while (fs::exists(path, ec) && number < kMaxSameSecond)
        path = folder / backupName(localNow, ++number);
    const std::string cipher = encipherConfigText(plain, fileKey);
    // An empty cipher text is how a failure shows here, and nothing has been written by then.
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
    // The shape is checked before deciphering, so a file that is no configuration, or does not fit
    // this key, gives a reason instead of a meaningless text.
    if (configFileShape(bytes, fileKey) != ConfigFileShape::Configuration) {
        error = configFileProblem(configFileShape(bytes, fileKey), path, bytes.size());
        return false;
    }
    plain = configTextOf(bytes, fileKey);
    return true;
}

bool compareWithPreviousBackup(const std::string& previousPath, std::string_view plain,
                               const Key128& fileKey, const CodePage& codePage,
                               const ParameterCatalogue& catalogue,
                               std::vector<ParameterDifference>& changed, std::string& error) {
    std::string previous;
    if (!readFleetBackup(previousPath, fileKey, previous, error)) return false;
    const ParameterSet older = parameterSetOfText(previous, codePage);
    // The deciphered configuration can hold passwords and keys, so this copy is wiped once it is
    // parsed. Unlike a plain memset, explicit_bzero is not removed by the optimiser.
    explicit_bzero(previous.data(), previous.size());
    changed =
        compareConfigurations(older, parameterSetOfText(plain, codePage), catalogue).differences;
    return true;
}

}  // namespace ostrel
