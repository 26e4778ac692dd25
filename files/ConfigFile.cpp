/*
 * Writes the current parameter table to an enciphered file and reads such files back into the
 * store. Saving builds the text from the database rows, settles the path, enciphers and writes; an
 * autosave is then also recorded in the history. Loading goes through size, shape, version and
 * password checks in that order, and the store is changed only when all have passed. The text
 * contains passwords, so save and loadPath wipe it before they return.
 */
#include "ConfigFile.h"

#include "ConfigFileHost.h"
#include "ConfigFileText.h"
#include "FilePassword.h"
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/FileNames.h"
#include "core/Shell.h"
#include "platform/Clock.h"
#include "store/IniText.h"
#include "store/ParameterStore.h"
#include "store/ParameterTables.h"
#include "store/SqlDatabase.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ostrel {
namespace {

using namespace config_file;

// A parameter without a value of its own is saved with its default. buildPlainText reads these
// columns by position, so their order matters.
constexpr std::string_view kSaveColumns = "section,parameter,IFNULL(value,default_value)";

bool makeFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code decides, because create_directories also returns false for a folder that
    // already exists.
    return !ec;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void wipe(std::string& secret) {
    // explicit_bzero is not optimised away as a plain memset before the end of a string's life may
    // be. It must run before clear(), which sets the size to 0.
    if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace

ConfigFiles::ConfigFiles(SqlDatabase& database, ParameterStore& store, Shell& shell,
                         const CodePage& codePage, const Key128& fileKey, const AppPaths& paths,
                         const Clock& clock, ConfigFileHost& host)
    : m_database(database),
      m_store(store),
      m_shell(shell),
      m_codePage(codePage),
      m_fileKey(fileKey),
      m_paths(paths),
      m_clock(clock),
      m_host(host),
      m_history(paths, fileKey, codePage, host.notFoundMarker()) {}

const ParameterCatalogue* ConfigFiles::catalogue() {
    // A failed read empties the catalogue again, so no partial one is handed out and the next call
    // tries anew.
    if (m_catalogue.empty() && !readParameterCatalogue(m_database, m_catalogue)) m_catalogue = {};
    return m_catalogue.empty() ? nullptr : &m_catalogue;
}

// Every autosave is a version of the device it was made for.
void ConfigFiles::recordVersion(const std::string& path, const std::string& text,
                                VersionKind kind) {
    const std::string& deviceId = m_host.deviceIdentity().deviceId;
    // Without a usable device ID the autosave file stays on disk but gets no history entry.
    if (!isSafeDeviceIdForName(deviceId)) return;
    const ParameterSet set = parameterSetOfText(text, m_codePage);
    m_history.record(deviceId, fileNameOf(path), kind, set, catalogue());
}

std::string ConfigFiles::programPassword8() const {
    // Converted to the file's code page, so that loadPath compares it with the file's password in
    // the same encoding.
    return m_codePage.fromUtf8(m_host.programPassword());
}

bool ConfigFiles::buildPlainText(const std::string& filePasswordUtf8, std::string& text) {
    text.clear();
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = kSaveColumns;
    query.b = m_store.currentTable();
    query.c = kParameterRowCondition;
    if (!m_database.selectRows(m_rows, query) || m_rows.rowCount() == 0) return false;

    std::string lastSection;
    for (int row = 1; row <= m_rows.rowCount(); ++row) {
        const std::string section = m_rows.cellNarrowText(row, 1, m_codePage);
        // Rows (A,x,1), (A,y,2), (B,z,3) give [A], x=1, y=2, [B], z=3. The test for row 1 writes a
        // header even if the first section name is empty and so equals the initial lastSection.
        if (row == 1 || section != lastSection) {
            text += "[" + section + "]\r\n";
            lastSection = section;
        }
        text += m_rows.cellNarrowText(row, 2, m_codePage) + "=" +
                m_rows.cellNarrowText(row, 3, m_codePage) + "\r\n";
    }
    std::string password =
        filePasswordUtf8.empty() ? programPassword8() : m_codePage.fromUtf8(filePasswordUtf8);
    addLoginAndDeviceKeys(text, password, m_host.deviceIdentity(), m_host.devicePassword(),
                          m_host.mainVersion(), m_codePage);
    wipe(password);
    return true;
}

bool ConfigFiles::chooseSavePath(bool autosave, std::string& path) {
    makeFolder(m_paths.qxfDir);
    if (autosave) {
        makeFolder(m_paths.autoSaveDir);
        const std::string name =
            autosaveFileName(m_host.deviceIdentity().deviceId, m_clock.localNow());
        // A second autosave within the same second (a verified write's read-back after the
        // write's own) keeps the first one's file: it is a version of its own.
        path = m_paths.autoSaveDir + "/" + name;
        // Counting starts at 2 because the name without a counter is the first; the loop stops at
        // the first path not yet taken.
        for (int counter = 2; counter <= kMaxSameSecondAutosaves && fileExists(path); ++counter)
            path = m_paths.autoSaveDir + "/" + withAutosaveCounter(name, counter);
        return true;
    }
    FileChoice choice;
    choice.title = kSaveTitle;
    choice.filter = kFilter;
    choice.initialFolder = m_paths.qxfDir;
    path = m_shell.chooseSaveFile(choice);
    if (path.empty()) return false;
    path = withQxfExtension(path);
    return true;
}

void ConfigFiles::tellTooLarge(const char* format, std::size_t bytes) {
    char text[160];
    // format must contain exactly one %zu, as both kTooLarge texts do.
    std::snprintf(text, sizeof text, format, bytes);
    m_shell.messageBox(text, kMessageTitle, MessageButtons::Ok, MessageIcon::Error);
}

bool ConfigFiles::save(bool autosave, const std::string& filePasswordUtf8, VersionKind kind) {
    // The rows first: without them there is nothing to ask a name for.
    std::string text;
    if (!buildPlainText(filePasswordUtf8, text)) return false;
    std::string path;
    if (!chooseSavePath(autosave, path)) {
        wipe(text);
        return false;
    }
    // encipherConfigText also returns nothing for such a text, but then the user would get no
    // message.
    if (text.size() > kMaxBytes) {
        tellTooLarge(kTooLargeToSaveText, text.size());
        wipe(text);
        return false;
    }
    const std::string cipher = encipherConfigText(text, m_fileKey);
    if (cipher.empty() || !writeFileAtomically(path, cipher)) {
        wipe(text);
        return false;
    }
    // Set only after a successful write, so a failed save keeps the previous path.
    m_lastSavedPath = path;
    if (autosave) recordVersion(path, text, kind);
    wipe(text);
    return true;
}

bool ConfigFiles::load() {
    makeFolder(m_paths.qxfDir);
    FileChoice choice;
    choice.title = kLoadTitle;
    choice.filter = kFilter;
    choice.initialFolder = m_paths.qxfDir;
    const std::string path = m_shell.chooseOpenFile(choice);
    if (path.empty()) return false;
    return loadPath(path);
}

bool ConfigFiles::loadPath(const std::string& path) {
    std::string bytes;
    std::size_t fileSize = 0;
    switch (readFileBytes(path, kMaxBytes, bytes, fileSize)) {
        case FileReadResult::CannotOpen:
            return false;
        case FileReadResult::TooLarge:
            tellTooLarge(kTooLargeToLoadText, fileSize);
            return false;
        case FileReadResult::Ok:
            break;
    }
    // Bytes that are no configuration, or a cut one, are never applied (nor written on).
    const ConfigFileShape shape = configFileShape(bytes, m_fileKey);
    if (shape != ConfigFileShape::Configuration) {
        m_shell.messageBox(configFileProblem(shape, path, bytes.size()), kMessageTitle,
                           MessageButtons::Ok, MessageIcon::Error);
        wipe(bytes);
        return false;
    }
    // Must be determined while bytes still has its content; the password rule below needs it.
    const bool enciphered = !isPlainTextFile(bytes);
    std::string text = configTextOf(bytes, m_fileKey);
    wipe(bytes);

    m_fileIdentity.version = fileVersionOf(text);
    const int fileMainVersion = mainVersionOfFileVersion(m_fileIdentity.version);
    const bool deviceConnected = m_host.usbPortOpen() || m_host.cloudDeviceLoggedIn();
    // With main version 1 and a device connected, a file of version "2.03" is refused. With no
    // device connected the same file is accepted and switches the main version to 2.
    if (m_host.mainVersion() == 1 && fileMainVersion == 2 && deviceConnected) {
        m_shell.messageBox(kNewerFileText, kVersionTitle, MessageButtons::Ok, MessageIcon::Error);
        wipe(text);
        return false;
    }
    // 0 means that the version begins with neither 1 nor 2, and the main version then stays. The
    // switch comes before the text is applied, because the current parameter table follows the
    // main version.
    if (fileMainVersion != 0) m_host.setMainVersion(fileMainVersion);
    m_shell.refreshTitle();

    std::string filePassword = filePasswordOf(text, m_host.notFoundMarker());
    std::string programPassword = programPassword8();
    const bool ask = filePasswordNeeded(enciphered, filePassword, programPassword);
    // The dialog opens only when a password is needed. Both passwords are wiped before the result
    // is looked at, so a refusal leaves neither behind.
    const bool allowed = !ask || askForFilePassword(m_shell, m_codePage, filePassword);
    wipe(filePassword);
    wipe(programPassword);
    if (!allowed) {
        wipe(text);
        return false;
    }

    m_store.applyConfigurationText(text, ConfigSource::File, 0);

    // Only with a relay connection and no open USB port does the file's device password replace
    // the one in use; a missing or empty one changes nothing.
    if (!m_host.usbPortOpen() && m_host.relayConnected()) {
        std::string devicePassword;
        readIniValue(text, kDeviceSection, std::string_view(kPasswordKey), "", devicePassword,
                     kMaxKeyLength + 1);
        if (!devicePassword.empty()) {
            const std::string utf8 = m_codePage.toUtf8(devicePassword);
            m_host.setDevicePassword(utf8);
            m_shell.setDevicePasswordField(utf8);
        }
        wipe(devicePassword);
    }

    DeviceIdentity identity = fileIdentityOf(text, m_codePage);
    // fileIdentityOf does not fill in the version, so it is carried over before the move replaces
    // the whole record.
    identity.version = m_fileIdentity.version;
    m_fileIdentity = std::move(identity);
    m_shell.refreshFileIdentity();
    wipe(text);
    return true;
}

}  // namespace ostrel
