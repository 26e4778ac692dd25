#include "ToolCore.h"

#include "cloud/Keys.h"
#include "device/transfer/ReadBackRows.h"
#include "device/transfer/WriteSet.h"
#include "platform/Clock.h"
#include "platform/ProgramLauncher.h"
#include "platform/Scheduler.h"
#include "store/OperatorLookup.h"

#include <filesystem>

namespace ostrel {
namespace {

Key128 fileKeyFrom(const Settings& settings) {
    Key128 key{};
    loadFileKey(settings, key);  // without key material the key stays zero
    return key;
}

RelayChoice relayChoiceFrom(const Settings& settings) {
    DefaultRelayKeys keys;
    loadDefaultRelayKeys(settings, keys);  // without key material the keys stay zero
    return RelayChoice(settings.get(settings::kDefaultRelayHost), keys);
}

CredentialDefaults credentialDefaultsFrom(const Settings& settings) {
    CredentialDefaults defaults;
    loadCredentialDefaults(settings, defaults);
    return defaults;
}

constexpr const char* kDatabaseFailedText = "Database access failed!\r\n(%s)";
constexpr const char* kDatabaseMissingText = "Database is not exists!";
constexpr const char* kToolTitle = "OSTREL Tool";
constexpr const char* kDiscoveryProgram = "linkscout";

// The format with its one "%s" filled.
std::string filled(std::string_view format, const std::string& value) {
    const std::size_t at = format.find("%s");
    // Without a placeholder the value is dropped and the format comes back unchanged. In
    // kDatabaseFailedText the "%s" is found at 26, so the text is the first 26 characters, the
    // value, and the ")" from 28 on. A second "%s" would stay as it is.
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
      m_credentials(m_startUp.paths.systemDef, m_fileKey,
                    credentialDefaultsFrom(m_startUp.settings), m_codePage),
      m_features(m_log.get()),
      m_serial(scheduler),
      m_link(scheduler, shell, m_startUp.settings, m_log.get(), m_features, m_serial),
      m_connection(m_link),
      m_transfer(m_link, m_store, m_codePage,
                 TransferFiles{m_startUp.paths.getConfigIni, m_startUp.paths.writeSetIni}),
      m_firmware(m_link, m_store,
                 FirmwareUpgraderSetup{m_startUp.paths.fwDir, m_startUp.formats.date, {}}),
      m_live(m_link, clock, m_log.get()),
      m_session(m_link, m_serial, m_connection, m_transfer, m_firmware, m_live),
      m_writeTap(m_transfer, [this] { m_session.beforeWriteConfirmed(); }),
      m_network(m_log.get()),
      m_relay(scheduler, m_log.get()),
      m_cloudShell(shell),
      m_cloud(CloudSessionParts{scheduler, m_cloudShell, m_startUp.settings, m_log.get(), clock,
                                m_codePage, m_relay, m_features, &m_live, m_session.resultSink(),
                                m_session.cloudView()},
              relayChoiceFrom(m_startUp.settings)),
      m_cloudTransfer(CloudTransferParts{scheduler, m_cloudShell, m_startUp.settings, m_codePage,
                                         m_store, m_cloud, m_features, m_session.resultSink()}),
      m_fileHost(m_link, m_session, m_credentials, m_store),
      m_files(m_database, m_store, shell, m_codePage, m_fileKey, m_startUp.paths, clock,
              m_fileHost) {
    m_features.setConfigTransfer(&m_writeTap);
    m_cloudShell.setHooks(CloudShellTap::Hooks{[this] { m_session.cloudWritePhaseStarting(); },
                                               [this] { m_session.cloudDeviceReconnected(); }});
    m_session.setWriteVerifierSources(WriteVerifierSources{
        [this](std::vector<WriteRow>& rows) { return selectWriteRows(m_store, rows); },
        [this](std::vector<ReadBackRow>& rows) {
            return readBackRows(m_database, m_store.currentTable(), rows);
        }});
    m_features.setCloudPresence(&m_cloud);
    m_session.attachCloud(m_cloud, m_cloudTransfer);
    // A device reached through the relay sets the main version as an identified USB one does.
    m_session.cloudView().onGeneration = [this](int generation) { setMainVersion(generation); };
    m_credentials.setRelayChoiceHook(&m_cloud);
    m_features.setLiveStatus(&m_live);
    m_features.setEventLog(&m_live);
    m_features.setPasswordKeeper(this);
    m_features.setFirmwareUpgrade(&m_firmware);
    // The link is the serial port: it takes the [SERIAL] line settings before each open.
    m_link.setLineSetup([this](const SerialLineSettings& line) { m_serial.setLineSettings(line); });
    // The SIM operator names of the live status come from the MCCMNC table, once it is open.
    m_live.setOperatorLookup(
        [&db = m_database](long code) { return lookupOperatorName(db, code); });
    m_cloud.setOperatorLookup(
        [&db = m_database](long code) { return lookupOperatorName(db, code); });
    // The autosave of a confirmed write is a write version of the history, every other a read.
    m_transfer.setAutosave([this] {
        m_files.autosave(m_link.state().job() == job::kWrite ? VersionKind::Write
                                                             : VersionKind::Read);
    });
    // A cloud write autosaves nothing; the read-back that verifies it is its version: what the
    // device holds after the write.
    m_cloudTransfer.setAutosave([this] {
        m_files.autosave(m_session.cloudReadBackUnderWay() ? VersionKind::Write
                                                           : VersionKind::Read);
    });
    m_credentials.read();
    m_session.setDevicePassword(m_credentials.items().devicePassword);
}

ToolCore::~ToolCore() {
    if (m_databaseOpening.valid()) m_databaseOpening.wait();
    m_link.closePort();
    m_log->close(false);
}

void ToolCore::openLogs() {
    m_log->open(true, &m_scheduler);
    // The host, its address and the adapters go to the network log once it is open.
    if (!m_network.isReady()) m_network.start();
}

void ToolCore::closeLogs() {
    m_log->close(true);
}

bool ToolCore::openDatabase() {
    if (!openAndResetDatabase()) return false;
    m_store.setMainVersion(m_link.state().version());
    return true;
}

bool ToolCore::openAndResetDatabase() {
    m_databaseError.clear();
    if (!m_database.open(m_startUp.paths.dataDb, m_startUp.paths.collationLib)) {
        std::error_code ec;
        if (!std::filesystem::exists(m_startUp.paths.dataDb, ec)) {
            m_databaseError = kDatabaseMissingText;
        } else {
            // SQLite's own words say what is wrong with the file.
            m_databaseError = "SQLITE OPEN: " + m_startUp.paths.dataDb;
            if (const std::string why = m_database.lastError(); !why.empty())
                m_databaseError += " - " + why;
        }
        return false;
    }
    m_store.resetAtStartUp();
    return true;
}

bool ToolCore::startSession() {
    beginSession();
    return finishSession();
}

void ToolCore::beginSession() {
    openLogs();
    // The opening reaches nothing but the database and the (locked) log files, unless it has a
    // network share to connect or a message box to show: those stay on this thread.
    const std::launch where = m_database.opensWithoutAsking(m_startUp.paths.dataDb)
                                  ? std::launch::async
                                  : std::launch::deferred;
    m_databaseOpening = std::async(where, [this] { return openAndResetDatabase(); });
}

bool ToolCore::finishSession() {
    const bool opened =
        m_databaseOpening.valid() ? m_databaseOpening.get() : openAndResetDatabase();
    if (!opened) {
        m_shell.messageBox(filled(kDatabaseFailedText, m_databaseError), kToolTitle,
                           MessageButtons::Ok, MessageIcon::Warning);
        return false;
    }
    m_store.setMainVersion(m_link.state().version());
    loadContactIdList(m_database, m_startUp.settings.get(settings::kSystemLang), m_contactIds);
    useContactIdTexts();
    setMainVersion(m_startUp.settings.get(settings::kSystemToolVer));
    m_shell.refreshTitle();
    return true;
}

void ToolCore::shutdown() {
    // Each module stops its own timers.
    m_connection.shutdown();
    m_transfer.progress().stopPending();
    m_firmware.shutdown();
    m_link.sequencer().abortJob();
    m_link.closePort();
    m_cloud.disconnect();
    closeLogs();
}

void ToolCore::useContactIdTexts() {
    m_contactIdTexts =
        std::make_unique<ContactIdTexts>(m_database, m_startUp.settings.get(settings::kSystemLang));
    // The lookup holds a raw pointer into m_contactIdTexts. A repeated call destroys the previous
    // object, so the lookup has to be replaced together with it.
    m_live.setContactIdLookup(
        [texts = m_contactIdTexts.get()](const std::string& cid) { return texts->textOf(cid); });
}

void ToolCore::setMainVersion(int version) {
    m_link.state().setVersion(version);
    m_store.setMainVersion(version);
}

LoadResult ToolCore::loadConfigurationFile(const std::string& path) {
    return loadConfigurationForDevice(m_files, m_fileHost, m_store, m_shell, path);
}

bool ToolCore::saveConfigurationFile() {
    return m_files.save(false, {});
}

bool ToolCore::exportConfigurationFile() {
    const std::optional<std::string> password = m_shell.askPassword(PasswordPrompt::FilePassword);
    // No answer and an empty password both end the export before anything is saved.
    if (!password || password->empty()) return false;
    return m_files.save(false, *password);
}

void ToolCore::keepDevicePassword(const std::string& password) {
    // An unchanged password returns early, which spares a rewrite of the credentials file. A
    // failed write is logged and not passed on to the caller.
    if (m_credentials.items().devicePassword == password) return;
    m_credentials.setDevicePassword(password);
    if (!m_credentials.write()) m_log->text(LogKind::Mem, "system.def not written");
}

bool ToolCore::startDiscoveryUtility() {
    return startProgram(kDiscoveryProgram, m_startUp.paths.programDir);
}

std::string ToolCore::vendorMacPrefix() const {
    return m_startUp.settings.get(settings::kVendorMacPrefix);
}

std::string ToolCore::relayHostName() const {
    return m_startUp.settings.get(settings::kDefaultRelayHost);
}

}  // namespace ostrel
