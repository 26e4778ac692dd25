#include "ReplyHandlers.h"

#include "device/link/CommandSender.h"
#include "device/link/Commands.h"
#include "device/link/DeviceId.h"
#include "device/link/IdentityParser.h"

namespace ostrel {
namespace {
constexpr const char* kFirmwareTitle = "Firmware Upgrade";
constexpr const char* kCheckByteTitle = "Qiuck MessageBox";
constexpr std::string DeviceIdentity::*kIdentityTexts[] = {
    &DeviceIdentity::serialNumber, &DeviceIdentity::type,  &DeviceIdentity::firmwareVersion,
    &DeviceIdentity::version,      &DeviceIdentity::build, &DeviceIdentity::buildDate,
    &DeviceIdentity::bootVersion,  &DeviceIdentity::cpuId, &DeviceIdentity::ethernetMac,
    &DeviceIdentity::wifiMac,      &DeviceIdentity::imei,  &DeviceIdentity::ccid1,
    &DeviceIdentity::ccid2};

bool isSimSwitch(int code) {
    return code == job::kSelectSim1 || code == job::kSelectSim2;
}

// The jobs whose result goes out when the device has left configuration mode.
bool endsAtLogout(int code, int mainVersion) {
    return code == job::kEventLog || code == job::kDevicePassword ||
           FactoryWrite::isFactoryJob(code) || (isSimSwitch(code) && mainVersion == 1);
}
}  // namespace

std::string ReplyHandlers::simSelectedText(int code) {
    return code == job::kSelectSim2 ? "SIM #2 selected" : "SIM #1 selected";
}

void ReplyHandlers::onConfigOff() {
    LinkState& s = m_ctx.state;
    s.inConfigMode = false;
    if (s.reloginPending) {
        s.reloginPending = false;
        m_ctx.buffer.clear();
        return;
    }
    const int code = s.job();
    if (code == job::kIdentify || code == job::kIdentifyAfterFirmware)
        m_ctx.finishJob(code, JobOutcome::Succeeded, m_ctx.identity.deviceId);
    reportEndAtLogout(code);
    // "Drive not ready" in job 21 ends the upgrade as leaving configuration mode in job 8 does.
    if (code == job::kFirmware || code == job::kFirmwareAttachDrive) {
        m_ctx.features.firmware().deviceLeftUpgrade();
    } else if (code == job::kFirmwareFileCopied) {
        m_ctx.features.firmware().copyFirmwareToDeviceDrive();
    }
    m_ctx.buffer.clear();
    if (code != job::kFirmwareFileCopied) s.setJob(job::kNone);
}

void ReplyHandlers::reportEndAtLogout(int code) {
    // The factory write reports under the job the user started, whichever step it ended in.
    const int reported = FactoryWrite::isFactoryJob(code) ? job::kFactoryMac : code;
    std::optional<JobResult> decided = m_ending.take(reported);
    if (!endsAtLogout(code, m_ctx.state.version())) return;
    if (!decided) decided = JobResult{reported, JobOutcome::Failed, kEndedEarlyText, {}};
    m_ctx.finishJob(decided->job, decided->outcome, std::move(decided->text));
}

void ReplyHandlers::parseIdentity(const std::string& reply) {
    if (m_ctx.state.version() == 1)
        parseIdentityV1(reply, m_ctx.identity);
    else
        parseIdentityV2(reply, m_ctx.identity);
    for (std::string DeviceIdentity::*field : kIdentityTexts)
        m_ctx.identity.*field = m_ctx.forDisplay(m_ctx.identity.*field);
    if (auto mismatch = deriveDeviceId(m_ctx.identity))
        m_ctx.shell.messageBox(checkByteMessage(*mismatch), kCheckByteTitle, MessageButtons::Ok,
                               MessageIcon::None);
    m_ctx.shell.refreshIdentity();
}

void ReplyHandlers::onIdentification() {
    LinkState& s = m_ctx.state;
    // The reply is taken out first: a message box below lets the loop run, and chunks that
    // arrive meanwhile are queued behind this handler, never mixed into this reply.
    const std::string reply = m_ctx.buffer.text();
    m_ctx.buffer.clear();
    parseIdentity(reply);
    const bool checked = s.firmwareCheckPending;
    const bool unchanged = checked && m_ctx.identity.firmwareVersion == s.firmwareBeforeUpgrade;
    if (checked) {
        if (unchanged)
            m_ctx.shell.messageBox(kFirmwareUnchangedText, kFirmwareTitle, MessageButtons::Ok,
                                   MessageIcon::Warning);
        s.firmwareCheckPending = false;
    }
    // The upgrade ends here, and may choose the next step (a write after a change of main
    // version).
    m_ctx.features.firmware().deviceIdentified(checked, unchanged);
    switch (s.job()) {
        case job::kRead:
        case job::kWrite:
            m_ctx.sender.send(cmd::kGetConfig);
            break;
        case job::kFirmware:
            m_ctx.features.firmware().compareFirmware();
            break;
        case job::kIdentifyAfterFirmware:
        case job::kIdentify:
            m_ctx.sender.sendExit();
            break;
        case job::kFactoryFormat:
            m_factory.identified();
            break;
        default:
            break;
    }
}

void ReplyHandlers::onWrongPassword() {
    m_ctx.state.wrongPassword = true;
    m_ctx.shell.showStatus(StatusEvent::WrongDevicePassword);
    m_ctx.shell.focusDevicePassword();
    m_ctx.shell.showPasswordState(true);
    m_ctx.finishJob(m_ctx.state.job(), JobOutcome::Failed, kWrongPasswordText);
}

void ReplyHandlers::onPasswordChanged() {
    LinkState& s = m_ctx.state;
    if (s.job() != job::kDevicePassword) return;
    s.setDevicePassword(s.newDevicePassword);
    m_ctx.features.keepDevicePassword(s.devicePassword);
    m_ctx.shell.setDevicePasswordField(s.devicePassword);
    m_ctx.sender.sendExit();
    m_ctx.shell.showStatus(StatusEvent::DevicePasswordChanged);
    m_ending.decide(job::kDevicePassword, JobOutcome::Succeeded, kPasswordChangedText);
}

void ReplyHandlers::onJobRefused() {
    const int code = m_ctx.state.job();
    if (FactoryWrite::isFactoryJob(code)) {
        m_factory.refused();
        return;
    }
    const char* text = nullptr;
    if (code == job::kDevicePassword) text = kPasswordRefusedText;
    if (isSimSwitch(code)) text = kSimRefusedText;
    if (code == job::kEventLog) text = kEventLogRefusedText;
    if (code == job::kRead) {
        // A read ends at once, as one with a broken frame does; the log-out follows.
        m_ctx.shell.closeProgress();
        m_ctx.shell.showStatus({StatusEvent::ReadFailed, kConfigRefusedText});
        m_ctx.finishJob(code, JobOutcome::Failed, kConfigRefusedText);
        m_ctx.sender.sendExit();
        return;
    }
    if (!text) return;
    m_ending.decide(code, JobOutcome::Failed, text);
    m_ctx.sender.sendExit();
}

void ReplyHandlers::onEventLogRead() {
    if (m_ctx.state.job() != job::kEventLog) return;
    m_ending.decide(job::kEventLog, JobOutcome::Succeeded, kEventLogReadText);
    m_ctx.sender.sendExit();
}

void ReplyHandlers::onSimSelected() {
    const int code = m_ctx.state.job();
    if (!isSimSwitch(code)) return;
    if (m_ctx.state.version() == 1) {
        m_ending.decide(code, JobOutcome::Succeeded, simSelectedText(code));
        m_ctx.sender.sendExit();
    } else {
        m_ctx.finishJob(code, JobOutcome::Succeeded, simSelectedText(code));
    }
}

void ReplyHandlers::onWriteDone() {
    const int code = m_ctx.state.job();
    if (code != job::kWrite && code != job::kSetDefaults) return;
    m_ctx.shell.closeProgress();
    m_ctx.shell.showStatus(StatusEvent::WriteSucceeded);
    m_ctx.features.transfer().writeConfirmed();
    m_ctx.shell.refreshPage(page::kExpert);
    m_ctx.finishJob(code, JobOutcome::Succeeded, kWriteSuccessText);
    m_ctx.sender.after(kAfterWriteResetDelayMs, [this] { m_ctx.sender.send(cmd::kReset); });
}

}  // namespace ostrel
