#include "DeviceConfigTransfer.h"

#include "device/link/DeviceLink.h"
#include "store/ParameterStore.h"

namespace ostrel {

DeviceConfigTransfer::DeviceConfigTransfer(DeviceLink& link, ParameterStore& store,
                                           const CodePage& codePage, TransferFiles files)
    : m_link(link),
      m_store(store),
      m_progress(link.context(), link.sequencer()),
      m_reader(link.context(), *this, m_progress, std::move(files.getConfigIni)),
      m_writer(link.context(), *this, codePage, std::move(files.writeSetIni)) {}

bool DeviceConfigTransfer::startSetDefaults() {
    if (!m_link.isPortOpen()) return false;
    Shell& shell = m_link.shell();
    shell.showStatus(StatusEvent::BottomCleared);
    if (shell.messageBox(kSetDefaultsQuestion, kSetDefaultsTitle, MessageButtons::YesNo,
                         MessageIcon::Question) != Answer::Yes)
        return false;
    startSetDefaultsJob();
    return true;
}

void DeviceConfigTransfer::startSetDefaultsJob() {
    m_store.clearValues(m_store.currentTable());
    m_link.state().defaultsApplied = false;
    m_link.sequencer().startJob(job::kSetDefaults);
}

void DeviceConfigTransfer::useParameterTable(int mainVersion) {
    m_store.setMainVersion(mainVersion);
}

void DeviceConfigTransfer::transferStarting(ProgressKind kind) {
    m_progress.openSoon(kind,
                        kind == ProgressKind::Read ? kReadProgressDelayMs : kWriteProgressDelayMs);
}

// The device confirmed the write. Its handler closes the window itself; a window still waiting
// for its delay must not open after that.
void DeviceConfigTransfer::writeConfirmed() {
    m_progress.stopPending();
    m_store.markWritten();
    autosave();
}

// The read before a change of main version takes the device's values as a read does: they are
// what is autosaved and converted, and what the device gets back after the upgrade.
bool DeviceConfigTransfer::applyDeviceConfiguration(std::string_view text, int jobCode) {
    if (jobCode == job::kFirmware && m_link.state().mainVersionChange) jobCode = job::kRead;
    return m_store.applyConfigurationText(text, ConfigSource::Device, jobCode);
}

void DeviceConfigTransfer::continueUpgradeAfterConfigRead() {
    m_link.features().firmware().continueAfterConfigRead();
}

void DeviceConfigTransfer::autosave() {
    if (m_autosave) m_autosave();
}

bool DeviceConfigTransfer::selectParametersToWrite(std::vector<WriteRow>& rows) {
    return selectWriteRows(m_store, rows);
}

}  // namespace ostrel
