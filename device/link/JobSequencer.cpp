#include "JobSequencer.h"

#include "device/link/CommandSender.h"
#include "device/link/Commands.h"

namespace ostrel {
namespace {
constexpr const char* kCancelledText = "The job was canceled";

// The jobs a user waits for: not the status request, the rounds or the cloud steps.
bool awaitsResult(int code) {
    return code != job::kNone && code != job::kStatus && !job::isStatusRound(code) &&
           code != job::kCloudConnect && code != job::kCloudSession;
}
}  // namespace

void JobSequencer::warnAboutDefaultPassword() {
    LinkState& s = m_ctx.state;
    s.wrongPassword = false;
    if (s.job() != job::kDevicePassword) {
        if (s.devicePassword == m_shippedPassword)
            m_ctx.shell.showStatus(StatusEvent::ChangeDevicePassword);
        else
            m_ctx.shell.showStatus(StatusEvent::TopCleared);
    }
    m_ctx.shell.showPasswordState(false);
}

void JobSequencer::continueJob() {
    warnAboutDefaultPassword();
    LinkState& s = m_ctx.state;
    // The device took this password: it is the one to start with next time.
    m_ctx.features.keepDevicePassword(s.devicePassword);
    s.inConfigMode = true;
    s.reloginPending = false;
    CommandSender& out = m_ctx.sender;
    const int code = s.job();
    switch (code) {
        case job::kRead:
            m_ctx.shell.showStatus(StatusEvent::Reading);
            out.send(isV1() ? cmd::kIdent : cmd::kGetConfig);
            break;
        case job::kWrite:
            m_ctx.shell.showStatus(StatusEvent::Writing);
            m_ctx.features.status().stopStatusRounds();
            out.send(cmd::kIdent);
            break;
        case job::kReset:
            out.send(cmd::kReset);
            break;
        case job::kFirmware:
            out.send(cmd::kIdent);
            break;
        case job::kIdentifyAfterFirmware:
            // The device is back after its new firmware and took the password: it is as
            // usable as after a connect, whatever the firmware check finds.
            m_ctx.shell.enableDeviceButtons(true);
            m_ctx.shell.enableCloudButtons(false);
            out.send(cmd::kIdent);
            break;
        case job::kDevicePassword:
            out.send(cmd::setPassword(s.version(), m_ctx.forDevice(s.newDevicePassword)));
            break;
        case job::kIdentify:
            m_ctx.shell.enableDeviceButtons(true);
            m_ctx.shell.enableCloudButtons(false);
            out.send(cmd::kIdent);
            break;
        case job::kFactoryMac:
            out.send(cmd::setMac(s.version(), s.factoryMac));
            break;
        case job::kSetDefaults:
            out.send(cmd::kSetDefaults);
            break;
        case job::kEventLog:
            out.send(cmd::eventRead(s.version()));
            break;
        case job::kFirmwareFileCopied:
            s.setJob(job::kFirmware);
            m_ctx.features.firmware().installCopiedFirmware();
            break;
        case job::kSelectSim1:
            out.send(cmd::selectSim(1));
            break;
        case job::kSelectSim2:
            out.send(cmd::selectSim(2));
            break;
        case job::kStatusRoundFirst:
            out.send(cmd::kStatusRound[0]);
            break;
        default:
            break;  // the device simply stays in configuration mode
    }
    m_ctx.buffer.clear();
}

void JobSequencer::abortJob() {
    if (!m_ctx.port->isOpen()) return;
    LinkState& s = m_ctx.state;
    s.setJob(job::kNone);
    s.writeLineIndex = 0;
    if (s.inConfigMode) m_ctx.sender.sendExit();
    s.inConfigMode = false;
}

void JobSequencer::cancelJob() {
    if (!m_ctx.port->isOpen()) return;
    const int code = m_ctx.state.job();
    abortJob();
    if (!awaitsResult(code)) return;
    const bool factory = code == job::kFactoryDate || code == job::kFactoryFormat;
    m_ctx.finishJob(factory ? job::kFactoryMac : code, JobOutcome::Cancelled, kCancelledText);
}

bool JobSequencer::waitForRound(std::function<void()> start) {
    if (!m_ctx.state.statusRoundRunning || !m_ctx.port->isOpen()) return false;
    m_waiting = std::move(start);
    return true;
}

void JobSequencer::startWaitingJob() {
    std::function<void()> start = std::move(m_waiting);
    m_waiting = nullptr;
    if (start) start();
}

void JobSequencer::startRead() {
    if (waitForRound([this] { startRead(); })) return;
    m_ctx.shell.showStatus(StatusEvent::BottomCleared);
    m_ctx.state.setJob(job::kRead);
    if (!m_ctx.port->isOpen()) return;
    if (!m_ctx.state.inConfigMode) {
        m_ctx.features.transfer().transferStarting(ProgressKind::Read);
        m_ctx.sender.sendConfig();
    } else {
        m_ctx.sender.send(isV1() ? cmd::kIdent : cmd::kGetConfig);
    }
}

bool JobSequencer::startWrite() {
    m_ctx.shell.showStatus(StatusEvent::BottomCleared);
    if (m_ctx.shell.messageBox("Are you sure you are modifying the device?", "Write device",
                               MessageButtons::YesNo, MessageIcon::Question) != Answer::Yes)
        return false;
    if (!waitForRound([this] { beginWrite(); })) beginWrite();
    return true;
}

void JobSequencer::beginWrite() {
    m_ctx.state.setJob(job::kWrite);
    if (!m_ctx.port->isOpen()) return;
    m_ctx.state.writeLineIndex = 1;
    if (m_ctx.state.inConfigMode) {
        m_ctx.features.transfer().sendNextWriteLine();
    } else {
        m_ctx.features.transfer().transferStarting(ProgressKind::Write);
        m_ctx.sender.sendConfig();
    }
}

void JobSequencer::startReset() {
    if (waitForRound([this] { startReset(); })) return;
    m_ctx.shell.showStatus(StatusEvent::BottomCleared);
    m_ctx.identity.clear();
    m_ctx.shell.refreshIdentity();
    m_ctx.state.setJob(job::kReset);
    m_ctx.shell.showStatus(StatusEvent::ResetSent);
    if (isV1())
        m_ctx.sender.send(cmd::kReset);
    else
        m_ctx.sender.sendConfig();
}

bool JobSequencer::startSetDevicePassword() {
    m_ctx.shell.showStatus(StatusEvent::BottomCleared);
    const std::optional<std::string> password =
        m_ctx.shell.askPassword(PasswordPrompt::NewDevicePassword);
    if (!password) return false;
    m_ctx.state.newDevicePassword = *password;
    startJob(job::kDevicePassword);
    return true;
}

void JobSequencer::startFactoryWrite(const std::string& manufacturing, const std::string& mac) {
    LinkState& s = m_ctx.state;
    s.factoryManufacture = manufacturing;
    s.factoryMac = mac;
    m_ctx.identity.clear();
    m_ctx.shell.refreshIdentity();
    startJob(job::kFactoryMac);
}

void JobSequencer::sendConfigMode() {
    m_ctx.sender.sendConfig();
}

void JobSequencer::startJob(int code) {
    if (waitForRound([this, code] { startJob(code); })) return;
    m_ctx.state.setJob(code);
    m_ctx.sender.sendConfig();
}

}  // namespace ostrel
