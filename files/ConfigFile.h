#pragma once
// Saving and loading configuration files (.qxf): the effective value of every parameter of the
// current table, the file password and the device's identification, enciphered with the file
// key; autosaves under QXF/AutoSave after reads and writes; loading with the version rules and
// the file password dialog; the file identity of the last loaded file.
//
// Loop thread only (dialogs go through the Shell).
#include "cloud/EncryptedBuffer.h"
#include "device/link/DeviceIdentity.h"
#include "files/history/ConfigHistory.h"
#include "files/history/ParameterCatalogue.h"
#include "store/ResultSet.h"

#include <string>

namespace ostrel {

class Clock;
class CodePage;
class ConfigFileHost;
class ParameterStore;
class Shell;
class SqlDatabase;
struct AppPaths;

namespace config_file {
inline constexpr const char* kFilterName = "OSTREL config file";
inline constexpr const char* kFilter = "OSTREL config file (*.qxf)";
inline constexpr const char* kSaveTitle = "Save OSTREL config file";
inline constexpr const char* kLoadTitle = "Load OSTREL config file";
inline constexpr const char* kMessageTitle = "OSTREL Tool";
inline constexpr const char* kVersionTitle = "Version problem";
inline constexpr const char* kNewerFileText =
    "The file version is newer than the connected device, so it cannot be used!";
// "%zu" is the size in bytes.
inline constexpr const char* kTooLargeToSaveText =
    "The configuration is too large to save (%zu bytes, at most 65536).";
inline constexpr const char* kTooLargeToLoadText =
    "The file is too large to load (%zu bytes, at most 65536).";
}  // namespace config_file

class ConfigFiles {
public:
    ConfigFiles(SqlDatabase& database, ParameterStore& store, Shell& shell,
                const CodePage& codePage, const Key128& fileKey, const AppPaths& paths,
                const Clock& clock, ConfigFileHost& host);

    // Asks for a file name (or, with autosave, forms the autosave name) and saves the current
    // table. An empty file password means the program password. True when the file was
    // written; nothing is written when there are no rows, the dialog is cancelled or the text
    // is too large (then a message says so). An autosave is recorded in the device's history
    // as a version of that kind.
    bool save(bool autosave, const std::string& filePasswordUtf8,
              VersionKind kind = VersionKind::Read);
    // save(true, "") after a read or write, and before a main-version conversion.
    bool autosave(VersionKind kind = VersionKind::Read) { return save(true, {}, kind); }
    // The path of the last file written by save, empty before.
    const std::string& lastSavedPath() const { return m_lastSavedPath; }

    // The 8-bit plain text save would encipher; false (text empty) when the rows cannot be read
    // or there are none.
    bool buildPlainText(const std::string& filePasswordUtf8, std::string& text);

    // Asks for a file and loads it. True when the file's parameters were applied. A file that
    // is not a configuration, or a damaged one, is refused with a message saying which.
    bool load();
    // Loads that file as load() does once it has been chosen.
    bool loadFrom(const std::string& path) { return loadPath(path); }

    // The history of the autosave folder.
    ConfigHistory& history() { return m_history; }
    // The catalogue of both tables, read once; null when it cannot be read.
    const ParameterCatalogue* catalogue();

    // The [DEVICE] record of the last loaded file (UTF-8).
    const DeviceIdentity& fileIdentity() const { return m_fileIdentity; }

private:
    bool chooseSavePath(bool autosave, std::string& path);
    bool loadPath(const std::string& path);
    void tellTooLarge(const char* format, std::size_t bytes);
    void recordVersion(const std::string& path, const std::string& text, VersionKind kind);
    std::string programPassword8() const;

    SqlDatabase& m_database;
    ParameterStore& m_store;
    Shell& m_shell;
    const CodePage& m_codePage;
    const Key128& m_fileKey;
    const AppPaths& m_paths;
    const Clock& m_clock;
    ConfigFileHost& m_host;
    DeviceIdentity m_fileIdentity;
    std::string m_lastSavedPath;
    ResultSet m_rows;
    ConfigHistory m_history;
    ParameterCatalogue m_catalogue;
};

}  // namespace ostrel
