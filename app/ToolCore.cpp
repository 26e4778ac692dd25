#include "ToolCore.h"

#include "cloud/Keys.h"
#include "device/Commands.h"
#include "device/PortList.h"
#include "platform/Clock.h"
#include "platform/PortHolders.h"
#include "platform/ProgramLauncher.h"
#include "platform/Scheduler.h"
#include "store/StatementTemplates.h"

#include <cctype>
#include <filesystem>

namespace ostrel {
namespace {

Key128 fileKeyFrom(const Settings& settings) {
    Key128 key{};
    loadFileKey(settings, key);  // without key material the key stays zero
    return key;
}

CredentialDefaults credentialDefaultsFrom(const Settings& settings) {
    CredentialDefaults defaults;
    loadCredentialDefaults(settings, defaults);
    return defaults;
}

constexpr const char* kDatabaseFailedText = "Database access failed!\r\n(%s)";
constexpr const char* kDatabaseMissingText = "Database is not exists!";
constexpr const char* kToolTitle = "OSTREL Tool";
constexpr const char* kSetDefaultsQuestion = "Are you sure you want to set device parameters to default?";
constexpr const char* kSetDefaultsTitle = "Set Default";
constexpr const char* kOlderFileText =
    "The file version is older than the connected device and needs to be converted. Please check the converted data!";
constexpr const char* kVersionProblemTitle = "Version problem";

constexpr const char* kDiscoveryProgram = "linkscout";

constexpr const char* kContactIdTable = "ContactID";
constexpr const char* kFourCharacterCodes = "length(cid) = 4";
constexpr const char* kFallbackLanguage = "en";

// [SYSTEM] Lang names a column of the Contact ID table; only a plain two-letter code may
// become part of the statement.
std::string languageColumn(const std::string& lang) {
    const bool plain = lang.size() == 2 && std::islower(static_cast<unsigned char>(lang[0])) &&
                       std::islower(static_cast<unsigned char>(lang[1]));
    return plain ? lang : kFallbackLanguage;
}

// The format with its one "%s" filled.
std::string filled(std::string_view format, const std::string& value) {
    const std::size_t at = format.find("%s");
    if (at == std::string_view::npos) return std::string(format);
    std::string text(format.substr(0, at));
    text += value;
    text += format.substr(at + 2);
    return text;
}

}  // namespace

ToolCore::ToolCore(Scheduler& scheduler, Shell& shell, const Clock& clock, StartUp startUp)
    : m_startUp(std::move(startUp)),
      m_shell(shell),
      m_codePage(m_startUp.settings.get(settings::kSystemCodePage)),
      m_log(createDebugLog(m_startUp, shell, clock)),
      m_scheduler(scheduler),
      m_database(shell, *m_log),
      m_store(m_database, shell, m_codePage, m_startUp.settings.get(settings::kSystemToolVer)),
      m_fileKey(fileKeyFrom(m_startUp.settings)),
      m_credentials(m_startUp.paths.systemDef, m_fileKey, credentialDefaultsFrom(m_startUp.settings),
                    m_codePage),
      m_link(scheduler, shell, m_startUp.settings, m_log.get(), *this),
      m_connection(m_link),
      m_progress(m_link.context(), m_link.sequencer()),
      m_reader(m_link.context(), *this, m_progress, m_startUp.paths.getConfigIni),
      m_writer(m_link.context(), *this, m_codePage, m_startUp.paths.writeSetIni),
      m_fileHost(m_link, m_credentials, m_store),
      m_files(m_database, m_store, shell, m_codePage, m_fileKey, m_startUp.paths, clock, m_fileHost) {
    m_credentials.read();
    m_link.state().devicePassword = m_credentials.items().devicePassword;
}

ToolCore::~ToolCore() {
    m_link.closePort();
    m_log->close(false);
}

void ToolCore::openLogs() { m_log->open(true, &m_scheduler); }

void ToolCore::closeLogs() { m_log->close(true); }

bool ToolCore::openDatabase() {
    m_databaseError.clear();
    if (!m_database.open(m_startUp.paths.dataDb, m_startUp.paths.collationLib)) {
        std::error_code ec;
        m_databaseError = std::filesystem::exists(m_startUp.paths.dataDb, ec)
                              ? "SQLITE OPEN: " + m_startUp.paths.dataDb
                              : kDatabaseMissingText;
        return false;
    }
    m_store.resetAtStartUp();
    m_store.setMainVersion(m_link.state().version());
    return true;
}

bool ToolCore::startSession() {
    openLogs();
    if (!openDatabase()) {
        m_shell.messageBox(filled(kDatabaseFailedText, m_databaseError), kToolTitle, MessageButtons::Ok,
                           MessageIcon::Warning);
        return false;
    }
    loadContactIdList();
    setMainVersion(m_startUp.settings.get(settings::kSystemToolVer));
    m_shell.refreshTitle();
    return true;
}

bool ToolCore::loadContactIdList() {
    m_contactIds.clear();
    const std::string language = languageColumn(m_startUp.settings.get(settings::kSystemLang));
    ResultSet rows;
    // A language the table has no column for gets the English texts.
    if (!selectContactIds(language, rows) && (language == kFallbackLanguage || !selectContactIds(kFallbackLanguage, rows)))
        return false;
    m_contactIds.reserve(static_cast<std::size_t>(rows.rowCount()));
    for (int r = 1; r <= rows.rowCount(); ++r) m_contactIds.push_back({rows.cellText(r, 1), rows.cellText(r, 2)});
    return true;
}

bool ToolCore::selectContactIds(const std::string& languageColumn, ResultSet& rows) {
    const std::string columns = "cid, " + languageColumn;
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = columns;
    query.b = kContactIdTable;
    query.c = kFourCharacterCodes;
    return m_database.selectRows(rows, query);
}

void ToolCore::setMainVersion(int version) {
    m_link.state().mainVersion.store(version);
    m_store.setMainVersion(version);
}

std::vector<int> ToolCore::listPorts() {
    const LinkState& s = m_link.state();
    const PortListing listing =
        ostrel::listPorts(m_startUp.settings, s.mainVersionChange, s.reconnectAfterReset, probeNode, m_log.get());
    // Only a second-generation device is connected again by itself after its reset.
    if (listing.startAutoConnect && s.version() == 2 && !m_scheduler.isRunning(timer::kAutoReconnect))
        m_scheduler.startTimer(timer::kAutoReconnect, ConnectionControl::kAutoReconnectMs);
    return listing.numbers;
}

int ToolCore::chosenPort() const { return m_startUp.settings.get(settings::kSerialPort); }

void ToolCore::choosePort(int number) { m_startUp.settings.set(settings::kSerialPort, number); }

void ToolCore::startPortWatch() {
    m_connection.startPortWatch();
    m_connection.onPortWatch();
}

void ToolCore::setDevicePassword(const std::string& password) {
    m_link.state().devicePassword = password.substr(0, LinkState::kMaxPasswordLength);
}

bool ToolCore::startSetDefaults() {
    if (!m_link.isPortOpen()) return false;
    m_shell.setBottomStatus(status_colour::kPlain, {});
    if (m_shell.messageBox(kSetDefaultsQuestion, kSetDefaultsTitle, MessageButtons::YesNo, MessageIcon::Question) !=
        Answer::Yes)
        return false;
    startSetDefaultsJob();
    return true;
}

void ToolCore::startSetDefaultsJob() {
    m_store.clearValues(m_store.currentTable());
    m_link.state().defaultsApplied = false;
    m_link.sequencer().startJob(job::kSetDefaults);
}

bool ToolCore::startSetDevicePassword() {
    m_shell.setBottomStatus(status_colour::kPlain, {});
    const std::optional<std::string> password = m_shell.askPassword(PasswordPrompt::NewDevicePassword);
    if (!password) return false;
    m_link.state().newDevicePassword = *password;
    m_link.sequencer().startJob(job::kDevicePassword);
    return true;
}

void ToolCore::startFactoryWrite(const std::string& manufacturing, const std::string& mac) {
    LinkState& s = m_link.state();
    s.factoryManufacture = manufacturing;
    s.factoryMac = mac;
    m_link.identity().clear();
    m_shell.refreshIdentity();
    m_link.sequencer().startJob(job::kFactoryMac);
}

void ToolCore::sendConfigMode() { m_link.sender().sendConfig(); }

std::string ToolCore::vendorMacPrefix() const { return m_startUp.settings.get(settings::kVendorMacPrefix); }

std::string ToolCore::relayHostName() const { return m_startUp.settings.get(settings::kDefaultRelayHost); }

bool ToolCore::loadConfigurationFile() {
    const int before = mainVersion();
    if (!m_files.load()) return false;
    if (before == 2 && mainVersion() == 1 && (m_link.isPortOpen() || isCloudConnected())) {
        m_shell.messageBox(kOlderFileText, kVersionProblemTitle, MessageButtons::Ok, MessageIcon::Information);
        convertLoadedValuesToMainVersion2();
        setMainVersion(2);
        m_shell.refreshTitle();
        if (m_shell.currentPage() == page::kExpert) m_shell.refreshPage(page::kExpert);
    }
    return true;
}

bool ToolCore::saveConfigurationFile() { return m_files.save(false, {}); }

bool ToolCore::exportConfigurationFile() {
    const std::optional<std::string> password = m_shell.askPassword(PasswordPrompt::FilePassword);
    if (!password || password->empty()) return false;
    return m_files.save(false, *password);
}

bool ToolCore::reloadCredentials() { return m_credentials.read(); }

bool ToolCore::startDiscoveryUtility() { return startProgram(kDiscoveryProgram, m_startUp.paths.programDir); }

// The conversion of first-generation values into the second-generation table lands with the
// main-version conversion; until then the loaded values stay in the first-generation table.
void ToolCore::convertLoadedValuesToMainVersion2() {}

void ToolCore::shutdown() {
    for (int id : {timer::kPortWatch, timer::kAutoReconnect, timer::kOpenProgressWindow, timer::kStatusAnswerGuard})
        m_scheduler.stopTimer(id);
    m_link.sequencer().abortJob();
    m_link.closePort();
    closeLogs();
}

void ToolCore::useParameterTable(int mainVersion) { m_store.setMainVersion(mainVersion); }

void ToolCore::readConfigFrameV1(ReplyBuffer& buffer) { m_reader.readFrameV1(buffer); }

void ToolCore::readConfigFrameV2(ReplyBuffer& buffer) { m_reader.readFrameV2(buffer); }

void ToolCore::openProgressWindowSoon(ProgressKind kind, int delayMs) { m_progress.openSoon(kind, delayMs); }

bool ToolCore::sendNextWriteLine() { return m_writer.sendNextWriteLine(); }

// The device confirmed the write. Its handler closes the window itself; a window still waiting
// for its delay must not open after that.
void ToolCore::markWritten() {
    m_progress.stopPending();
    m_store.markWritten();
}

void ToolCore::autosave() { m_files.autosave(); }

bool ToolCore::applyDeviceConfiguration(std::string_view text, int jobCode) {
    return m_store.applyConfigurationText(text, ConfigSource::Device, jobCode);
}

// The firmware upgrade converts the parameters and formats the drive here once it lands.
void ToolCore::continueUpgradeAfterConfigRead() {}

bool ToolCore::selectParametersToWrite(std::vector<WriteRow>& rows) {
    rows.clear();
    if (!m_store.selectParametersToWrite(m_writeSet)) return false;
    constexpr int kSection = 1, kParameter = 2, kDefault = 3, kValue = 4, kWriteDefault = 5;
    rows.reserve(static_cast<std::size_t>(m_writeSet.rowCount()));
    for (int r = 1; r <= m_writeSet.rowCount(); ++r) {
        rows.push_back(WriteRow{m_writeSet.cellText(r, kSection), m_writeSet.cellText(r, kParameter),
                                m_writeSet.cellText(r, kDefault), m_writeSet.cellText(r, kValue),
                                m_writeSet.cellNumber(r, kWriteDefault) == 1});
    }
    return !rows.empty();
}

}  // namespace ostrel
