#include "ConnectionControl.h"

#include "device/link/Commands.h"
#include "platform/PortHolders.h"

namespace ostrel {
namespace {

// What a user is told when the device goes away in the middle of a job they started; null for
// the jobs that end with the device going away (reset) or that nobody waits for.
const char* interruptedJobText(int code) {
    switch (code) {
        case job::kRead:
            return "The device went away during the read; nothing was stored.";
        case job::kWrite:
            return "The device went away during the write; the device may hold part of it.";
        case job::kSetDefaults:
            return "The device went away while setting the defaults.";
        case job::kDevicePassword:
            return "The device went away while changing the password.";
        case job::kIdentify:
        case job::kIdentifyAfterFirmware:
            return "The device went away during the identification.";
        case job::kEventLog:
            return "The device went away during the event log read.";
        case job::kSelectSim1:
        case job::kSelectSim2:
            return "The device went away while switching the SIM.";
        case job::kFactoryMac:
        case job::kFactoryDate:
        case job::kFactoryFormat:
            return "The device went away during the factory write.";
        default:
            return nullptr;
    }
}

// The factory write's steps have codes of their own; its result is the write's.
int resultJobOf(int code) {
    return code == job::kFactoryDate || code == job::kFactoryFormat ? job::kFactoryMac : code;
}

// A second-generation device, or one that becomes one with the firmware it was just given.
bool secondGenerationReconnects(const LinkState& s) {
    return s.version() == 2 || s.mainVersionChange;
}

}  // namespace

ConnectionControl::ConnectionControl(DeviceLink& link, NodeProbe probe)
    : m_link(link),
      m_probe(probe ? std::move(probe) : NodeProbe(probeNode)),
      m_reconnectRule(secondGenerationReconnects),
      m_portWatch(link.scheduler(), timer::kPortWatch, [this] { onPortWatch(); }),
      m_autoReconnect(link.scheduler(), timer::kAutoReconnect, [this] { onAutoReconnect(); }),
      m_statusGuard(link.scheduler(), [this] { onStatusGuard(); }) {
    m_link.setDisconnectRequest([this] { onDisconnectRequest(); });
    m_link.context().statusGuard = &m_statusGuard;
}

ConnectionControl::~ConnectionControl() {
    m_link.setDisconnectRequest({});
    if (m_link.context().statusGuard == &m_statusGuard) m_link.context().statusGuard = nullptr;
}

void ConnectionControl::shutdown() {
    m_portWatch.stop();
    m_autoReconnect.stop();
    m_statusGuard.answered();
}

void ConnectionControl::setReconnectRule(ReconnectRule rule) {
    m_reconnectRule = rule ? std::move(rule) : ReconnectRule(secondGenerationReconnects);
}

bool ConnectionControl::portChosen() const {
    const int n = m_link.portToOpen();
    return n >= ports::kFirstPort && n <= ports::kLastPort;
}

bool ConnectionControl::toggleConnects() const {
    const LinkState& s = m_link.state();
    return !s.inConfigMode && !m_link.isPortOpen() && !m_link.features().cloud().isCloudConnected();
}

void ConnectionControl::toggle() {
    if (!portChosen()) return;
    if (toggleConnects())
        connect();
    else
        disconnect();
}

bool ConnectionControl::connect(DeviceLink::OpenFailure failure) {
    Shell& shell = m_link.shell();
    LinkState& s = m_link.state();
    m_link.replyBuffer().clear();
    if (!m_link.openPort(failure)) return false;
    // Only a port that opened counts as connected.
    shell.showStatus(StatusEvent::Connected);
    FeatureSet& features = m_link.features();
    features.firmware().closeFirmwareWindow();
    m_link.sequencer().endJob();
    s.inConfigMode = false;
    s.writeLineIndex = 0;
    s.identificationPending = false;
    s.statusRoundRunning = false;
    s.defaultsApplied = false;
    s.reloginPending = false;
    features.events().resetEventPage();
    features.status().resetStatusRecord();
    shell.setConnectionFaces(true);
    m_link.identity().clear();
    shell.refreshIdentity();
    shell.refreshPage(page::kSettings);
    shell.refreshPage(page::kExpert);
    s.setVersion(0);
    CommandSender& out = m_link.sender();
    out.send(cmd::kLineEnd);
    out.after(kStatusDelayMs, [&out] { out.sendStatus(); });
    features.status().clearStatusList();
    tellListener(true);
    return true;
}

void ConnectionControl::disconnect() {
    Shell& shell = m_link.shell();
    m_link.sequencer().abortJob();
    m_link.closePort();
    m_statusGuard.answered();  // nobody answers a closed port
    m_link.context().cancelIdentification();
    shell.setConnectionFaces(false);
    shell.enableDeviceButtons(false);
    shell.showStatus(StatusEvent::Disconnected);
    m_link.features().status().resetStatusPage();
    tellListener(false);
}

// The device went away, "reset" was sent, the password was rejected or the link failed:
// disconnect, unless the port was closed meanwhile (a Connect/Disconnect toggle would then
// connect again). A failed link ends whatever job runs, once: a job that has given its result
// (a read in its log-out) gives no second one.
void ConnectionControl::onDisconnectRequest() {
    if (!m_link.isPortOpen()) return;
    const LinkState& s = m_link.state();
    const DisconnectRequest& request = m_link.disconnectRequest();
    if (request.linkFailed()) {
        const LinkContext& ctx = m_link.context();
        const int running = s.job();
        const bool owed = running != job::kNone && !ctx.jobReported();
        const std::string detail = request.detail();
        disconnect();
        ctx.forgetReportedJobWhenIdle();
        m_link.features().firmware().linkLost();
        // An upgrade under way has reported its own end.
        if (!owed || ctx.reportedJob != job::kNone) return;
        m_link.shell().showStatus({StatusEvent::DeviceWentAway, DeviceLink::kLinkFailedText});
        ctx.finishJob(running, JobOutcome::Failed, DeviceLink::kLinkFailedText, detail);
        return;
    }
    // After "reset" or a rejected password the job has reported its end already.
    const bool expected = s.reconnectAfterReset || s.wrongPassword;
    // A job that has reported its end (a read logging out) was not interrupted.
    const int code = expected || m_link.context().jobReported() ? job::kNone : s.job();
    disconnect();
    if (!expected) m_link.features().firmware().linkLost();
    if (const char* text = interruptedJobText(code)) {
        m_link.shell().showStatus({StatusEvent::DeviceWentAway, text});
        m_link.context().finishJob(resultJobOf(code), JobOutcome::Failed, text);
    }
}

// Timer 131 (the guard has stopped it): the answer to "status" is overdue; start the link
// again.
void ConnectionControl::onStatusGuard() {
    if (!m_link.isPortOpen()) return;
    disconnect();
    connect();
}

bool ConnectionControl::probeChosenPort() const {
    const std::string node = m_link.nodeToOpen();
    return !node.empty() && m_probe(node);
}

void ConnectionControl::startPortWatch() {
    m_portWatch.start(kPortWatchMs);
}

// Started once: restarting it (on every tick of the port watch) would push it back forever.
void ConnectionControl::startAutoReconnectOnce() {
    if (!m_autoReconnect.isRunning()) m_autoReconnect.start(kAutoReconnectMs);
}

std::vector<int> ConnectionControl::listPorts() {
    const LinkState& s = m_link.state();
    const PortListing listing =
        ostrel::listPorts(m_link.settings(), s.mainVersionChange, s.reconnectAfterReset, m_probe,
                          m_link.context().log);
    // Only a second-generation device is connected again by itself after its reset.
    if (listing.startAutoConnect && reconnectsItself()) startAutoReconnectOnce();
    return listing.numbers;
}

int ConnectionControl::chosenPort() const {
    return m_link.settings().get(settings::kSerialPort);
}

void ConnectionControl::choosePort(int number) {
    m_link.settings().set(settings::kSerialPort, number);
}

// Timer 116: follows the chosen port coming and going without opening it.
void ConnectionControl::onPortWatch() {
    Shell& shell = m_link.shell();
    const LinkState& s = m_link.state();
    if (probeChosenPort()) {
        if (!m_connectEnabled) shell.refreshPortList();
        m_connectEnabled = true;
        shell.enableConnectButtons(true);
        if (reconnectsItself() && s.reconnectAfterReset) startAutoReconnectOnce();
    } else if (!m_link.isPortOpen()) {
        if (m_connectEnabled || s.mainVersionChange) shell.refreshPortList();
        m_connectEnabled = false;
        shell.enableConnectButtons(false);
    }
}

// Timer 117 (once): reconnect after a reset. A port that was seen but cannot be opened now
// goes to the reopen handler first (the device may have gone again meanwhile).
void ConnectionControl::onAutoReconnect() {
    m_autoReconnect.stop();
    m_link.state().reconnectAfterReset = false;
    if (!m_reopenFailed || !portChosen() || !toggleConnects()) {
        toggle();
        return;
    }
    if (connect(DeviceLink::OpenFailure::Returned)) return;
    const TransportError error = m_link.lastOpenError();
    if (m_reopenFailed(m_link.nodeToOpen(), error))
        m_link.state().reconnectAfterReset = true;
    else
        m_link.showOpenFailure(error);
}

}  // namespace ostrel
