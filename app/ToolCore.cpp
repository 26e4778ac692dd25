#include "ToolCore.h"

#include "cloud/Keys.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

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
    if (!m_database.open(m_startUp.paths.dataDb, m_startUp.paths.collationLib)) return false;
    m_store.resetAtStartUp();
    m_store.setMainVersion(m_link.state().version());
    return true;
}

void ToolCore::shutdown() {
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
