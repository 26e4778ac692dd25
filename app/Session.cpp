#include "Session.h"

#include "cloud/session/CloudJobs.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "device/link/PortList.h"
#include "platform/PortHolders.h"

#include <algorithm>
#include <cerrno>

namespace ostrel {
namespace {

std::string withSeconds(const char* format, int ms) {
    std::string text(format);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string((ms + 999) / 1000));
    return text;
}

// The text with its two "%s" replaced by the node and the system's text for the error.
std::string withNodeAndError(const char* format, const std::string& node,
                             const std::string& error) {
    std::string text(format);
    for (const std::string* value : {&node, &error}) {
        const std::size_t at = text.find("%s");
        if (at == std::string::npos) break;
        text.replace(at, 2, *value);
    }
    return text;
}

// The errors of a device node that is not there (any more).
bool deviceNotThere(int code) {
    return code == ENOENT || code == ENODEV || code == ENXIO;
}

}  // namespace

Session::Session(DeviceLink& link, Transport& usb, ConnectionControl& connection,
                 DeviceConfigTransfer& transfer, FirmwareUpgrader& firmware, LiveDevice& live)
    : m_link(link),
      m_usb(usb),
      m_connection(connection),
      m_transfer(transfer),
      m_firmware(firmware),
      m_live(live),
      m_restartWait(link.scheduler(), timer::kDeviceRestartWait, [this] { onRestartWaitOver(); }),
      m_verifyWait(link.scheduler(), timer::kWriteVerifyWait, [this] { onVerifyWaitOver(); }),
      m_cloudReadBackWait(link.scheduler(), timer::kCloudReadBackWait,
                          [this] { onCloudReadBackWait(); }) {
    m_link.context().results = this;
    m_cloudView.onCloudConnected = [this](bool connected) { onCloudConnected(connected); };
    useUsb();
    m_connection.setReconnectRule([this](const LinkState& s) { return reconnectsItself(s); });
    m_connection.setConnectionListener([this](bool connected) { onConnectionChanged(connected); });
    m_connection.setReopenFailureHandler(
        [this](const std::string& node, const TransportError& error) {
            return onReopenFailed(node, error);
        });
}

Session::~Session() {
    m_connection.setConnectionListener({});
    m_connection.setReopenFailureHandler({});
    m_connection.setReconnectRule({});
    m_link.context().results = nullptr;
}

// ---- The link --------------------------------------------------------------------------------

void Session::useUsb() {
    m_cloudInUse = false;
    m_link.useTransport(m_usb);
    m_link.usePortForSession(0, {});
}

void Session::useUsbPort(int number, std::string node) {
    m_cloudInUse = false;
    m_link.useTransport(m_usb);
    m_link.usePortForSession(number, std::move(node));
}

void Session::setDevicePassword(const std::string& password) {
    m_link.state().setDevicePassword(password);
    if (m_cloud) m_cloud->setDevicePassword(password);
}

// ---- The cloud relay -------------------------------------------------------------------------

DeviceCodeCheck Session::setDeviceCode(std::string_view code) {
    if (!m_cloud) return DeviceCodeCheck::BadLength;
    return m_cloud->setDeviceCode(code);
}

void Session::setRelayOverride(std::optional<RelayHostPort> hostPort) {
    if (m_cloud) m_cloud->setRelayOverride(std::move(hostPort));
}

void Session::setCloudView(CloudSessionView* view) {
    m_cloudView.target = view;
}

void Session::toggleCloud() {
    if (cloudConnected())
        disconnectCloud();
    else
        connectCloud();
}

bool Session::connectCloud() {
    if (!m_cloud || m_link.isPortOpen()) return false;
    m_cloudInUse = true;
    m_statusTicks = 0;
    // A new device: the event list and the status views start empty.
    m_live.resetEventPage();
    m_live.resetStatusRecord();
    m_live.resetStatusPage();
    return m_cloud->connect();
}

void Session::disconnectCloud() {
    if (m_cloud) m_cloud->disconnect();
}

bool Session::queryLastFirmware() {
    if (!m_cloud || m_link.isPortOpen() || cloudConnected()) return false;
    m_cloudInUse = true;
    return m_cloud->queryLastFirmware();
}

void Session::statusTick() {
    if (!cloudDeviceConnected()) {
        m_statusTicks = 0;
        return;
    }
    if (++m_statusTicks < m_cloud->statusPeriodTicks()) return;
    m_statusTicks = 0;
    m_cloud->requestStatus();
}

bool Session::requestStatus() {
    return cloudDeviceConnected() && m_cloud->requestStatus();
}

bool Session::startRelayUpgrade() {
    return cloudDeviceConnected() && m_cloud->startUpgrade();
}

void Session::stopRelayUpgrade() {
    if (m_cloud && m_cloud->upgradeWindowOpen()) m_cloud->stopUpgrade();
}

// While the relay holds the session the USB port is not watched; the watch comes back with the
// end of the cloud session.
void Session::onCloudConnected(bool connected) {
    if (connected) {
        m_portWatchBeforeCloud = m_connection.portWatchRunning() || m_portWatchBeforeCloud;
        m_connection.stopPortWatch();
        return;
    }
    if (m_portWatchBeforeCloud) startPortWatch();
    m_portWatchBeforeCloud = false;
}

void Session::continueUpgradeInBackground() {
    if (m_cloud && m_cloud->upgradeWindowOpen()) m_cloud->continueUpgradeInBackground();
}

void Session::setReadAfterConnecting(bool read) {
    m_link.context().autoReadOverride = read;
}

bool Session::reconnectsItself(const LinkState& s) const {
    if (m_policy.afterFirmwareEveryGeneration && m_firmware.awaitingRestart()) return true;
    // A verified write reads the device back once it is there again.
    if (m_verifier.awaitingDevice()) return true;
    return m_policy.afterReset && (s.version() == 2 || s.mainVersionChange);
}

// ---- Connecting ------------------------------------------------------------------------------

bool Session::connect() {
    endFirmwareQuery();
    if (cloudConnected()) return false;  // the relay holds the session
    m_cloudInUse = false;
    return m_connection.connect();
}

void Session::disconnect() {
    if (cloudConnected()) {
        disconnectCloud();
        return;
    }
    m_connection.disconnect();
}

void Session::toggle() {
    endFirmwareQuery();
    m_connection.toggle();
}

void Session::endFirmwareQuery() {
    // The start-up question for the relay's newest firmware gives way to a device connect.
    if (cloudConnected() && m_cloud->jobCode() == cloud_job::kFirmwareQuery) m_cloud->disconnect();
}

void Session::startPortWatch() {
    m_connection.startPortWatch();
    m_connection.onPortWatch();  // and looks once at once
}

std::vector<int> Session::listPorts() {
    return m_connection.listPorts();
}

void Session::choosePort(int number) {
    m_connection.choosePort(number);
}

int Session::chosenPort() const {
    return m_connection.chosenPort();
}

bool Session::portAvailable() const {
    return m_connection.probeChosenPort();
}

// A device that restarts to install its firmware is waited for, if the session is to connect
// it again; the connection ends the wait.
void Session::onConnectionChanged(bool connected) {
    if (connected) {
        m_cloudInUse = false;
        m_restartWait.stop();
        m_reopenFailure.clear();
        return;
    }
    const LinkState& s = m_link.state();
    if (!s.reconnectAfterReset || !reconnectsItself(s)) return;
    // The port watch sees the device come back (the window runs it all the time).
    if (!m_connection.portWatchRunning()) m_connection.startPortWatch();
    if (m_firmware.awaitingRestart()) {
        m_reopenFailure.clear();
        m_restartWait.start(m_policy.restartTimeoutMs);
    }
}

void Session::onRestartWaitOver() {
    m_restartWait.stop();
    if (m_link.isPortOpen()) return;
    std::string text = withSeconds(kRestartNotSeenText, m_policy.restartTimeoutMs);
    if (!m_reopenFailure.empty()) text += " " + m_reopenFailure;
    m_reopenFailure.clear();
    m_firmware.restartNotSeen(text);
}

// The port was seen after the firmware restart but did not open: the device may be on its way
// (a port seen just before the device restarted) or gone. The wait goes on, the connection
// tries again once the port is back, and the words replace the port's bare error box.
bool Session::onReopenFailed(const std::string& node, const TransportError& error) {
    if (!m_firmware.awaitingRestart() || !m_restartWait.isRunning()) return false;
    const char* format =
        deviceNotThere(error.code) ? kNotThereAfterRestartText : kNotOpenedAfterRestartText;
    m_reopenFailure = withNodeAndError(format, node, error.message);
    m_link.shell().showStatus({StatusEvent::FirmwareNotBack, m_reopenFailure});
    return true;
}

bool Session::awaitingDevice() const {
    return !m_link.isPortOpen() && m_link.state().reconnectAfterReset;
}

// ---- Jobs ------------------------------------------------------------------------------------

void Session::startRead() {
    if (cloudDeviceConnected() && m_cloudTransfer) {
        m_cloudTransfer->startRead();
        return;
    }
    m_link.sequencer().startRead();
}

bool Session::startWrite() {
    beginVerification();
    const bool started = cloudDeviceConnected() && m_cloudTransfer
                             ? m_cloudTransfer->startWrite()
                             : m_link.sequencer().startWrite();
    // A write that did not start has no check; one refused at once has ended it already.
    if (!started && m_verifier.step() == WriteVerifier::Step::Writing) m_verifier.drop();
    return started;
}

void Session::startReset() {
    if (cloudDeviceConnected()) {
        m_cloud->reset();
        return;
    }
    m_link.sequencer().startReset();
}

bool Session::startSetDefaults() {
    return m_transfer.startSetDefaults();
}

bool Session::startSetDevicePassword() {
    return m_link.sequencer().startSetDevicePassword();
}

bool Session::startUpgrade(const std::string& file, int portsListed) {
    if (portsListed < 0) {
        // The tool's own open port is not probed free, so it counts once more.
        const PortListing listing =
            ostrel::listPorts(m_link.settings(), false, false, probeNode, m_link.context().log);
        portsListed = static_cast<int>(listing.numbers.size()) + (m_link.isPortOpen() ? 1 : 0);
    }
    return m_firmware.startUpgrade(portsListed, file);
}

void Session::startEventLogRead() {
    if (cloudDeviceConnected()) {
        m_cloud->requestEventLog();
        return;
    }
    m_link.sequencer().startJob(job::kEventLog);
}

void Session::selectSim(int sim) {
    if (cloudDeviceConnected()) {
        m_cloud->selectSim(sim);
        return;
    }
    m_live.selectSim(sim);
}

void Session::startFactoryWrite(const std::string& manufacturing, const std::string& mac) {
    m_link.sequencer().startFactoryWrite(manufacturing, mac);
}

void Session::enterConfigMode() {
    m_link.sequencer().sendConfigMode();
}

void Session::sendTypedLine(const std::string& line) {
    m_link.sendTypedLine(line);
}

CancelOutcome Session::cancel() {
    if (!m_link.isPortOpen() && cloudConnected()) {
        if (m_cloudTransfer && m_cloudTransfer->running()) {
            const bool reading = m_cloudTransfer->job() == job::kRead;
            m_cloudTransfer->cancel();
            return reading ? CancelOutcome::ReadStopped : CancelOutcome::WriteStopped;
        }
        if (m_cloud->upgradeWindowOpen()) {
            m_cloud->cancelUpgrade();
            return CancelOutcome::UpgradeStopped;
        }
        m_cloud->disconnect();
        return CancelOutcome::JobStopped;
    }
    if (!m_link.isPortOpen()) return CancelOutcome::NothingOpen;
    if (m_firmware.running()) {
        // As the firmware window's Cancel: allowed until the device installs the firmware.
        const bool cancellable =
            m_firmware.progress().isOpen() && m_firmware.progress().cancelEnabled();
        if (!cancellable) return CancelOutcome::UpgradeInstalling;
        m_firmware.cancel();
        return CancelOutcome::UpgradeStopped;
    }
    const LinkState& s = m_link.state();
    const int code = s.job();
    if (code == job::kRead || code == job::kWrite) {
        m_transfer.progress().cancel();
        return code == job::kRead ? CancelOutcome::ReadStopped : CancelOutcome::WriteStopped;
    }
    const bool inConfigMode = s.inConfigMode;
    m_link.sequencer().cancelJob();
    return inConfigMode ? CancelOutcome::JobStoppedConfigLeft : CancelOutcome::JobStopped;
}

void Session::stopStatusRounds() {
    m_live.stopStatusRounds();
}

void Session::beginClose() {
    m_restartWait.stop();
    if (!m_link.isPortOpen()) return;
    // No status round may start while the session ends: its login would take the answer to
    // the last "exit" for its own end, and the port would close in configuration mode.
    stopStatusRounds();
    m_link.sequencer().abortJob();
}

bool Session::readyToClose() const {
    return !m_link.isPortOpen() || !m_link.sender().hasCommandsWaiting();
}

// ---- Results ---------------------------------------------------------------------------------

void Session::jobFinished(const JobResult& result) {
    m_results.push_back(result);
    m_link.shell().jobFinished(result);
    if (m_verifier.pending() && result.job != session_job::kWriteVerification)
        followVerification(result);
}

// ---- The verified write ----------------------------------------------------------------------

bool Session::verifyWrites() const {
    return m_link.settings().get(settings::kSystemVerifyWrite) != 0;
}

void Session::beginVerification() {
    m_verifyWait.stop();
    if (!verifyWrites()) {
        m_verifier.drop();
        return;
    }
    m_verifier.begin(identity().deviceId);
}

void Session::beforeWriteConfirmed() {
    if (m_link.state().job() == job::kWrite) m_verifier.takeWriteSet();
}

void Session::cloudWritePhaseStarting() {
    if (m_cloudTransfer && m_cloudTransfer->job() == job::kWrite) m_verifier.takeWriteSet();
}

// The relay reached the same device code again: the read-back follows once its identity has
// come and stood for a whole period.
void Session::cloudDeviceReconnected() {
    if (!m_cloudInUse || !m_verifier.awaitingDevice()) return;
    m_verifier.readStarted();
    m_cloudIdentifiedAtLastLook = false;
    m_cloudReadBackWait.start(kCloudReadBackPeriodMs);
}

void Session::onCloudReadBackWait() {
    const bool identified = cloudIdentified();
    const bool due = identified && m_cloudIdentifiedAtLastLook;
    m_cloudIdentifiedAtLastLook = identified;
    if (m_verifier.step() != WriteVerifier::Step::Reading) {
        m_cloudReadBackWait.stop();
        return;
    }
    if (!due && cloudDeviceConnected()) return;
    m_cloudReadBackWait.stop();
    startVerificationRead();
}

void Session::followVerification(const JobResult& result) {
    switch (m_verifier.step()) {
        case WriteVerifier::Step::Idle:
            return;
        case WriteVerifier::Step::Writing:
            if (result.job == job::kWrite && m_verifier.writeEnded(result))
                m_verifyWait.start(kWriteVerifyWaitMs);
            return;
        case WriteVerifier::Step::AwaitingDevice:
            // The identification after the reset; with "Reading after connection" it goes on
            // into the read itself.
            if (result.job != job::kIdentify && result.job != job::kRead) return;
            if (!result.succeeded()) {
                endVerification(m_verifier.finishAfterRead(false));
                return;
            }
            if (!m_verifier.deviceBack(identity().deviceId)) {
                endVerification(m_verifier.finishOtherDevice(identity().deviceId));
                return;
            }
            m_verifier.readStarted();
            if (result.job == job::kRead) {
                endVerification(m_verifier.finishAfterRead(true));
                return;
            }
            // Not from inside the reply handler that ended the identification.
            m_link.scheduler().post([this] { startVerificationRead(); });
            return;
        case WriteVerifier::Step::Reading:
            if (result.job == job::kRead)
                endVerification(m_verifier.finishAfterRead(result.succeeded()));
            return;
    }
}

void Session::startVerificationRead() {
    if (m_verifier.step() != WriteVerifier::Step::Reading) return;
    if (m_cloudInUse) {
        if (!cloudDeviceConnected() || !m_cloudTransfer) {
            endVerification(m_verifier.finishNotBack());
            return;
        }
        // A read that does not start ends with its own (failed) result, which ends the check.
        if (m_cloudTransfer->job() != job::kRead) m_cloudTransfer->startRead();
        return;
    }
    if (!m_link.isPortOpen()) {
        endVerification(m_verifier.finishNotBack());
        return;
    }
    // A read already under way (the front end's own) is the read-back.
    if (m_link.state().job() == job::kRead) return;
    m_link.sequencer().startRead();
}

void Session::endVerification(const JobResult& result) {
    m_verifyWait.stop();
    m_cloudReadBackWait.stop();
    jobFinished(result);
    if (m_writeCheckListener && m_verifier.lastCheck())
        m_writeCheckListener(*m_verifier.lastCheck(), m_verifier.deviceId());
}

void Session::onVerifyWaitOver() {
    m_verifyWait.stop();
    if (m_verifier.step() != WriteVerifier::Step::AwaitingDevice &&
        m_verifier.step() != WriteVerifier::Step::Reading)
        return;
    endVerification(m_verifier.finishNotBack());
}

const JobResult* Session::resultOf(std::initializer_list<int> jobs) const {
    for (auto it = m_results.rbegin(); it != m_results.rend(); ++it) {
        if (std::find(jobs.begin(), jobs.end(), it->job) != jobs.end()) return &*it;
    }
    return nullptr;
}

bool Session::jobEnded() const {
    if (m_cloudInUse && !m_link.isPortOpen())
        return !(m_cloudTransfer && m_cloudTransfer->running());
    const LinkState& s = m_link.state();
    return s.job() == job::kNone && !s.inConfigMode;
}

bool Session::linkFailed() const {
    if (m_cloudInUse && !m_link.isPortOpen()) return !cloudConnected();
    return !m_link.isPortOpen() || m_link.state().wrongPassword;
}

}  // namespace ostrel
