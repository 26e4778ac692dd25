#include "CloudSession.h"

#include "cloud/Keys.h"
#include "cloud/session/CloudJobs.h"
#include "cloud/session/RelayLogMask.h"
#include "cloud/session/RelayTokens.h"
#include "core/CalendarMath.h"
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/FileNames.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "core/StatusLineTexts.h"
#include "device/live/EventFormats.h"
#include "device/live/LiveDevice.h"

#include <cstdlib>

namespace ostrel {
namespace {

constexpr long kClockOffsetLimitSeconds = 86400;
constexpr std::size_t kShownNameLength = 64;  // of a refused name, in a message

constexpr const char* kOfflineBoxText =
    "The device is offline!\n\nUse the '+SCOUT' SMS command or the linkSCOUT utility\r\nto "
    "connect the device.";
constexpr const char* kPermissionQuestion =
    "Permission must be requested from the admin user for programming";
constexpr const char* kPermissionRefusedBox = "the admin user has not allowed programming";
constexpr const char* kNotConnectedText = "The device is not connected through the cloud";
constexpr const char* kNoDeviceCodeText = "No valid device ID for the cloud connection";
constexpr const char* kNoRelayText = "No cloud server is configured";
constexpr const char* kAlreadyOpenText = "The cloud connection is already open";
constexpr const char* kWaitingTail = " - Waiting...";
constexpr const char* kEventLogReadText = "Event log read through the cloud";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

CloudSession::CloudSession(CloudSessionParts parts, RelayChoice choice)
    : m_parts(parts),
      m_channel(parts.channel),
      m_choice(std::move(choice)),
      m_heartbeat(parts.scheduler, timer::kRelayHeartbeat, [this] { onHeartbeatTimer(); }),
      m_answerTimeout(parts.scheduler, timer::kRelayAnswerTimeout, [this] { onAnswerTimeout(); }),
      m_waitTick(parts.scheduler, timer::kCloudWaitCountdown, [this] { onWaitTick(); }),
      m_eventLogQuiet(parts.scheduler, timer::kCloudEventLogQuiet, [this] { onEventLogQuiet(); }),
      m_deviceAnswer(parts.scheduler, timer::kCloudDeviceAnswer,
                     [this] { onDeviceAnswerTimeout(); }) {}

CloudSession::~CloudSession() {
    m_channel.setListener(nullptr);
    if (m_channel.isOpen()) m_channel.close();
}

// ---- Set up --------------------------------------------------------------------------------

DeviceCodeCheck CloudSession::setDeviceCode(std::string_view fieldText) {
    m_code = readDeviceCode(fieldText, m_parts.settings.get(settings::kVendorMacPrefix));
    return m_code.check;
}

void CloudSession::useCustomRelay(const std::string& host, const std::string& port,
                                  const Key128& baseKey) {
    m_choice.useCustomRelay(host, port, baseKey);
}

const LiveStatusRecord& CloudSession::record() const {
    return m_parts.live ? m_parts.live->record() : m_ownRecord;
}

LiveStatusRecord& CloudSession::editableRecord() {
    return m_parts.live ? m_parts.live->editableRecord() : m_ownRecord;
}

void CloudSession::recordChanged() {
    if (m_parts.live) m_parts.live->recordChanged();
}

// ---- Operations ----------------------------------------------------------------------------

bool CloudSession::connect() {
    show(StatusEvent::CloudConnecting);
    const char* refusal = nullptr;
    if (!m_code.valid())
        refusal = kNoDeviceCodeText;
    else if (!m_choice.choose(true).known())
        refusal = kNoRelayText;
    else if (m_channel.isOpen())
        refusal = kAlreadyOpenText;
    if (refusal) {
        finish(cloud_job::kConnect, JobOutcome::Failed, refusal);
        return false;
    }
    m_fields.clear();
    m_parts.view.identityChanged();
    m_parts.view.showDiscoveryLink(false);
    m_pending.connect = true;
    return relayConnect(true, cloud_job::kConnect);
}

bool CloudSession::queryLastFirmware() {
    if (!m_choice.choose(true).known() || m_channel.isOpen()) {
        finish(cloud_job::kFirmwareQuery, JobOutcome::NothingToDo,
               m_channel.isOpen() ? kAlreadyOpenText : kNoRelayText);
        return false;
    }
    m_pending.firmwareQuery = true;
    return relayConnect(true, cloud_job::kFirmwareQuery);
}

void CloudSession::disconnect() {
    closeRelay(CloseReason::ByUs);
}

bool CloudSession::reset() {
    if (!m_deviceConnected) {
        finish(cloud_job::kReset, JobOutcome::Failed, kNotConnectedText);
        return false;
    }
    send(relay_command::reset(m_code.sessionId));
    show(StatusEvent::CloudResetSent);
    m_parts.features.status().resetStatusPage();
    finish(cloud_job::kReset, JobOutcome::Succeeded, status_text::kCloudResetSent);
    return true;
}

bool CloudSession::selectSim(int sim) {
    const int job = sim == 2 ? cloud_job::kSelectSim2 : cloud_job::kSelectSim1;
    if (!m_deviceConnected || (sim != 1 && sim != 2)) {
        finish(job, JobOutcome::Failed, kNotConnectedText);
        return false;
    }
    send(relay_command::selectSim(m_code.sessionId, sim));
    finish(job, JobOutcome::Succeeded, "SIM #" + std::to_string(sim) + " selected");
    return true;
}

bool CloudSession::requestEventLog() {
    if (!m_deviceConnected || !m_statusPoll) {
        finish(cloud_job::kEventLog, JobOutcome::Failed, kNotConnectedText);
        return false;
    }
    // A request while one is under way (the page's poll meeting a refresh) joins it: the relay
    // is not asked twice, and the read under way ends with the one result.
    if (m_pending.eventLog) return false;
    m_replyMode = 2;
    m_pending.eventLog = true;
    m_eventRecords = 0;
    send(relay_command::readEventLog(m_code.sessionId, m_parts.codePage));
    m_eventLogQuiet.start(kEventLogQuietMs);
    return true;
}

bool CloudSession::requestStatus() {
    if (!m_deviceConnected || !m_statusPoll) {
        finish(cloud_job::kStatus, JobOutcome::Failed, kNotConnectedText);
        return false;
    }
    m_pending.status = true;
    send(relay_command::status(m_code.sessionId));
    return true;
}

int CloudSession::statusPeriodTicks() const {
    return m_parts.settings.get(settings::kCloudStatusTimer);
}

bool CloudSession::startUpgrade() {
    if (!m_deviceConnected) {
        finish(cloud_job::kFirmwareUpgrade, JobOutcome::Failed, kNotConnectedText);
        return false;
    }
    m_pending.upgrade = true;
    send(relay_command::firmwareStart(m_code.sessionId));
    return true;
}

void CloudSession::continueUpgradeInBackground() {
    show(StatusEvent::CloudFirmwareInBackground);
    closeUpgradeWindow();
    finishPending(m_pending.upgrade, cloud_job::kFirmwareUpgrade, JobOutcome::Succeeded,
                  status_text::kCloudFirmwareInBackground);
    // As the cloud button does while connected: the relay goes on without us.
    disconnect();
}

void CloudSession::cancelUpgrade() {
    show(StatusEvent::CloudFirmwareCanceled);
    if (m_channel.isOpen()) send(relay_command::firmwareDelete(m_code.sessionId));
    closeUpgradeWindow();
    finishPending(m_pending.upgrade, cloud_job::kFirmwareUpgrade, JobOutcome::Cancelled,
                  status_text::kCloudFirmwareCanceled);
}

void CloudSession::stopUpgrade() {
    show(StatusEvent::CloudFirmwareStopped);
    if (m_channel.isOpen()) send(relay_command::firmwareStop(m_code.sessionId));
    closeUpgradeWindow();
    finishPending(m_pending.upgrade, cloud_job::kFirmwareUpgrade, JobOutcome::Cancelled,
                  status_text::kCloudFirmwareStopped);
}

// ---- The relay socket ----------------------------------------------------------------------

bool CloudSession::relayConnect(bool hubxMode, int jobCode) {
    m_hubx = hubxMode;
    m_endpoint = m_choice.choose(hubxMode);
    m_sessionKey = m_endpoint.baseKey;
    m_job = jobCode;
    m_channel.setListener(this);
    m_channel.setConnectTimeoutMs(
        jobCode == cloud_job::kFirmwareQuery ? kFirmwareQueryConnectTimeoutMs : kConnectTimeoutMs);
    TransportError error;
    if (!m_channel.open(m_endpoint.address(), error)) {
        if (m_parts.log)
            m_parts.log->text(LogKind::Ip,
                              "Client " + error.step + ": " + std::to_string(error.code));
        noConnectionStep();
        return false;
    }
    m_stage = Stage::Connecting;
    return true;
}

void CloudSession::onConnected() {
    sessionStart();
}

void CloudSession::sessionStart() {
    const std::string timestamp = relay_command::heartbeatTimestamp(m_parts.clock.utcNow());
    send(relay_command::heartbeat(timestamp));
    const int seconds = m_parts.settings.get(settings::kCloudHeartBeatTimer);
    m_heartbeat.start((seconds < kMinHeartbeatSeconds ? kMinHeartbeatSeconds : seconds) * 1000);
    m_answerTimeout.start(kAnswerTimeoutMs);
    m_permission = 0;
    m_statusPoll = false;
    m_deviceConnected = false;
    // Every later frame, both ways, uses the key of this first heartbeat.
    m_sessionKey = deriveSessionKey(m_endpoint.baseKey, timestamp);
    m_stage = Stage::AwaitingRelay;
}

void CloudSession::send(const RelayCommand& command) {
    if (!m_channel.isOpen()) return;
    m_channel.writeFrame(encryptText(m_sessionKey, command.text), command.tag);
}

bool CloudSession::sendToDevice(const RelayCommand& command) {
    if (!m_channel.isOpen()) return false;
    send(command);
    return true;
}

void CloudSession::sendHeartbeat() {
    send(relay_command::heartbeat(relay_command::heartbeatTimestamp(m_parts.clock.utcNow())));
    m_answerTimeout.start(kAnswerTimeoutMs);
}

void CloudSession::onHeartbeatTimer() {
    if (m_channel.isOpen()) sendHeartbeat();
}

void CloudSession::onAnswerTimeout() {
    m_answerTimeout.stop();
    closeRelay(CloseReason::ByUs);
}

void CloudSession::onGone(const TransportGone& gone) {
    const bool timedOut = gone.reason == GoneReason::TimedOut;
    closeRelay(timedOut ? CloseReason::TimedOut : CloseReason::ByServer);
    if (timedOut) noConnectionStep();
}

void CloudSession::closeRelay(CloseReason reason) {
    if (!m_channel.isOpen()) return;
    m_channel.close();
    sessionEnd(reason);
}

void CloudSession::sessionEnd(CloseReason reason) {
    m_heartbeat.stop();
    m_answerTimeout.stop();
    stopWait();
    m_permission = 0;
    m_statusPoll = false;
    m_deviceConnected = false;
    m_stage = Stage::Closed;
    m_eventLogQuiet.stop();
    m_deviceAnswer.stop();
    closeUpgradeWindow();
    m_parts.view.showCloudConnected(false);
    m_parts.view.enableReadWriteReset(false);
    if (m_transfer) m_transfer->sessionEnded();
    if (reason == CloseReason::ByUs) show(StatusEvent::CloudDisconnectedByUs);
    if (reason == CloseReason::ByServer) show(StatusEvent::CloudDisconnectedByServer);
    if (reason != CloseReason::TimedOut) {
        failPendingJobs(status_text::kCloudDisconnected);
        return;
    }
    // After a time-out the no-connection step tells the connect's or the query's outcome.
    const Pending keep = m_pending;
    m_pending.connect = m_pending.firmwareQuery = false;
    failPendingJobs(status_text::kCloudNoConnection);
    m_pending.connect = keep.connect;
    m_pending.firmwareQuery = keep.firmwareQuery;
}

void CloudSession::noConnectionStep() {
    if (m_job == cloud_job::kFirmwareQuery) {
        m_job = 0;
        finishPending(m_pending.firmwareQuery, cloud_job::kFirmwareQuery, JobOutcome::Failed,
                      status_text::kCloudNoConnection);
        return;
    }
    std::string text = status_text::kCloudNoConnection;
    if (m_endpoint.custom) text += "\r\n(" + m_endpoint.host + " : " + m_endpoint.port + ")";
    error(text, kCloudConnectTitle);
    show(StatusEvent::CloudNoConnection);
    finishPending(m_pending.connect, cloud_job::kConnect, JobOutcome::Failed,
                  status_text::kCloudNoConnection);
}

// ---- Timer 111: the wait for the device or its admin user ----------------------------------

void CloudSession::startWait() {
    m_waitCounter = kWaitSeconds;
    m_waitTick.start(kWaitTickMs);
}

void CloudSession::stopWait() {
    m_waitCounter = 0;
    m_waitTick.stop();
}

void CloudSession::onWaitTick() {
    if (m_waitCounter <= 0) {
        m_waitTick.stop();
        return;
    }
    std::string line = m_lastMessage.substr(0, m_lastMessage.find(kWaitingTail));
    line += std::string(kWaitingTail) + " (" + std::to_string(m_waitCounter) + " sec)";
    m_parts.shell.showStatus({StatusEvent::CloudWaiting, line});
    if (--m_waitCounter > 0) return;
    m_waitTick.stop();
    finishPending(m_pending.connect, cloud_job::kConnect, JobOutcome::Failed,
                  status_text::kCloudDeviceFailedToConnect);
    closeRelay(CloseReason::ByUs);
    show(StatusEvent::CloudDeviceFailedToConnect);
    error(status_text::kCloudDeviceFailedToConnect, kDeviceConnectTitle);
}

// ---- The frame handler ---------------------------------------------------------------------

void CloudSession::onChunk(std::string_view payload) {
    const std::string plain = decryptText(m_sessionKey, payload);
    logPlainText(plain);
    m_frameHadStatus = false;
    m_frameEvents.clear();
    for (const std::string& token : splitRelayTokens(plain)) {
        if (!m_channel.isOpen()) break;  // a token closed the session
        if (!handleToken(token)) break;
    }
    // The records of a frame are one block of format A: a line each, and the line that
    // ends the block.
    const bool eventsSeen = !m_frameEvents.empty();
    if (eventsSeen) m_parts.features.events().addEvents(EventFormat::A, m_frameEvents + "\r\n");
    if (m_frameHadStatus)
        finishPending(m_pending.status, cloud_job::kStatus, JobOutcome::Succeeded,
                      "Status read through the cloud");
    if (!eventsSeen || !m_pending.eventLog) return;
    if (m_eventRecords < relay_command::kEventLogReadCount) {
        m_eventLogQuiet.start(kEventLogQuietMs);  // more records may follow
        return;
    }
    m_eventLogQuiet.stop();
    finishPending(m_pending.eventLog, cloud_job::kEventLog, JobOutcome::Succeeded,
                  kEventLogReadText);
}

void CloudSession::onEventLogQuiet() {
    m_eventLogQuiet.stop();
    finishPending(m_pending.eventLog, cloud_job::kEventLog, JobOutcome::Succeeded,
                  kEventLogReadText);
}

void CloudSession::logPlainText(const std::string& plain) {
    // The masking costs more than the rest of a status frame: only for a log that is written.
    if (!m_parts.log || !m_parts.log->isOpen(LogKind::Ip)) return;
    const std::string masked = maskRelayText(plain, m_parts.codePage.fromUtf8(m_password));
    m_parts.log->data(LogKind::Ip, "Client Read (AES) " + std::to_string(plain.size()) + " bytes -",
                      masked.data(), masked.size());
}

bool CloudSession::handleToken(const std::string& token) {
    if (token.empty()) return true;
    switch (token[0]) {
        case ':':
            return handleEchoedId(token);
        case '@':
            handleHeartbeatAnswer();
            return true;
        case '#':
            if (token.size() >= 3)
                handleDeviceState(leadingNumber(std::string_view(token).substr(2)));
            return true;
        default:
            break;
    }
    if (startsWith(token, "PRG|") && token.size() >= 5) {
        if (m_permission == 1) handlePermissionAnswer(token.substr(4));
    } else if (startsWith(token, "+|") && token.size() >= 3 && isDigit(token[2])) {
        if (m_permission == 2) handleLoginAnswer(token.substr(2));
    } else if (startsWith(token, "$FW|")) {
        handleFirmwareReply(token.substr(4));
    } else if (startsWith(token, "%FW|")) {
        handleFirmwareProgress(token.substr(4));
    } else if (startsWith(token, "<#") && m_replyMode == 2) {
        handleEventRecord(token.substr(1));
    } else if (token[0] == '<' || startsWith(token, "$UL|") || startsWith(token, "$IUL|") ||
               startsWith(token, "%UL|")) {
        if (m_transfer) m_transfer->transferReply(token);
    } else {
        handleFields(token);
    }
    return true;
}

bool CloudSession::handleEchoedId(const std::string& token) {
    constexpr std::size_t kEchoedIdLength = 12;
    if (token.size() != kEchoedIdLength + 1) {
        m_fields.echoedId.clear();
        return true;
    }
    m_fields.echoedId = token.substr(1);
    if (m_fields.echoedId == m_code.sessionId) return true;
    show(StatusEvent::CloudMacAddressError);
    // The session stays open, but what waited for this frame's answer has none.
    m_deviceAnswer.stop();
    finishPending(m_pending.connect, cloud_job::kConnect, JobOutcome::Failed, kMacAddressErrorText);
    finishPending(m_pending.status, cloud_job::kStatus, JobOutcome::Failed, kMacAddressErrorText);
    m_eventLogQuiet.stop();
    finishPending(m_pending.eventLog, cloud_job::kEventLog, JobOutcome::Failed,
                  kMacAddressErrorText);
    return false;
}

void CloudSession::handleHeartbeatAnswer() {
    m_answerTimeout.stop();
    if (m_stage != Stage::AwaitingRelay) return;
    if (m_job == cloud_job::kFirmwareQuery) {
        m_stage = Stage::AwaitingDeviceState;
        send(relay_command::firmwareQuery());
        m_deviceAnswer.start(kDeviceAnswerTimeoutMs);
        return;
    }
    show(StatusEvent::CloudServerConnected);
    m_parts.view.showCloudConnected(true);
    m_stage = Stage::AwaitingDeviceState;
    send(relay_command::deviceState(m_code.sessionId));
    m_deviceAnswer.start(kDeviceAnswerTimeoutMs);
}

void CloudSession::onDeviceAnswerTimeout() {
    m_deviceAnswer.stop();
    if (m_job == cloud_job::kFirmwareQuery) m_job = 0;
    finishPending(m_pending.firmwareQuery, cloud_job::kFirmwareQuery, JobOutcome::Failed,
                  kNoFirmwareOfferText);
    finishPending(m_pending.connect, cloud_job::kConnect, JobOutcome::Failed, kDeviceNoAnswerText);
    closeRelay(CloseReason::ByUs);
}

void CloudSession::handleDeviceState(long state) {
    if (m_job == cloud_job::kFirmwareQuery) return;
    m_job = 0;
    m_deviceAnswer.stop();
    if (m_deviceConnected)
        handleDeviceStateInSession(state);
    else
        handleNewDeviceState(state);
}

void CloudSession::handleDeviceStateInSession(long state) {
    if (state & kStateOnline) {
        enableReadWriteReset(true);
        show(StatusEvent::CloudDeviceReconnected);
        if (!m_statusPoll) {
            send(relay_command::fullIdentity(m_code.sessionId));
            m_statusPoll = true;
            m_parts.features.events().resetEventPage();
        }
        return;
    }
    enableReadWriteReset(false);
    m_statusPoll = false;
    if (m_transfer) m_transfer->deviceLeftRelay();
}

void CloudSession::handleNewDeviceState(long state) {
    if (state & kStateBeingProgrammed) {
        refuseConnection(StatusEvent::CloudAlreadyProgrammed, status_text::kCloudAlreadyProgrammed);
        return;
    }
    if (state & kStateCannotConnect) {
        refuseConnection(StatusEvent::CloudCannotConnect, status_text::kCloudCannotConnect);
        return;
    }
    if (!(state & kStateOnline)) {
        if (state == kStateUnknownAtHubx && m_hubx && !m_code.newDevice) {
            // Older devices may be known only to the plain relay: ask there once.
            const bool connectPending = m_pending.connect;
            m_pending.connect = false;  // the connect goes on at the other relay
            closeRelay(CloseReason::ByUs);
            m_pending.connect = connectPending;
            relayConnect(false, cloud_job::kConnect);
            return;
        }
        m_stage = Stage::OfflineWait;
        m_parts.view.showDiscoveryLink(true);
        show(StatusEvent::CloudDeviceOffline);
        startWait();
        error(kOfflineBoxText, kDeviceConnectTitle);
        return;
    }
    if (m_permission != 0) return;
    const bool askAdmin = !(state & kStateProgrammingAllowed) &&
                          m_parts.settings.get(settings::kCloudUsAdminReq) != 0;
    if (!askAdmin) {
        sendLogin();
        return;
    }
    show(StatusEvent::CloudPermissionRequest);
    const Answer answer = m_parts.shell.messageBox(kPermissionQuestion, kDeviceConnectTitle,
                                                   MessageButtons::OkCancel, MessageIcon::Error);
    if (!m_channel.isOpen()) return;  // the session ended while the question was up
    if (answer == Answer::Ok) {
        m_permission = 1;
        m_stage = Stage::AwaitingPermission;
        send(relay_command::permissionRequest(m_code.sessionId));
        startWait();
        return;
    }
    finishPending(m_pending.connect, cloud_job::kConnect, JobOutcome::Cancelled,
                  "Permission request canceled");
    closeRelay(CloseReason::ByUs);
}

void CloudSession::refuseConnection(StatusEvent event, const char* text) {
    finishPending(m_pending.connect, cloud_job::kConnect, JobOutcome::Failed, text);
    closeRelay(CloseReason::ByUs);
    show(event);
    error(text, kDeviceConnectTitle);
}

void CloudSession::handlePermissionAnswer(const std::string& answer) {
    if (answer[0] == '1') {
        sendLogin();
        return;
    }
    finishPending(m_pending.connect, cloud_job::kConnect, JobOutcome::Failed,
                  status_text::kCloudPermissionRefused);
    closeRelay(CloseReason::ByUs);
    show(StatusEvent::CloudPermissionRefused);
    error(kPermissionRefusedBox, kDeviceConnectTitle);
}

void CloudSession::sendLogin() {
    m_permission = 2;
    stopWait();
    m_stage = Stage::AwaitingLogin;
    send(relay_command::login(m_code.sessionId, m_password, m_parts.codePage));
    m_deviceAnswer.start(kDeviceAnswerTimeoutMs);
}

void CloudSession::handleLoginAnswer(const std::string& answer) {
    m_deviceAnswer.stop();
    if (answer == "1")
        passwordAccepted();
    else
        passwordRejected();
}

void CloudSession::passwordAccepted() {
    if (m_password == m_parts.settings.get(settings::kDefaultPassword))
        m_parts.shell.showStatus(StatusEvent::ChangeDevicePassword);
    else
        m_parts.shell.showStatus(StatusEvent::TopCleared);
    m_parts.shell.showPasswordState(false);
    m_parts.features.keepDevicePassword(m_password);
    m_deviceConnected = true;
    m_statusPoll = true;
    m_stage = Stage::Connected;
    show(StatusEvent::CloudDeviceConnected);
    enableReadWriteReset(true);
    send(relay_command::identification(m_code.sessionId));
    send(relay_command::status(m_code.sessionId));
    finishPending(m_pending.connect, cloud_job::kConnect, JobOutcome::Succeeded,
                  status_text::kCloudDeviceConnected);
}

void CloudSession::passwordRejected() {
    finishPending(m_pending.connect, cloud_job::kConnect, JobOutcome::Failed,
                  status_text::kWrongDevicePassword);
    closeRelay(CloseReason::ByUs);
    m_parts.shell.showStatus(StatusEvent::WrongDevicePassword);
    m_parts.shell.focusDevicePassword();
    m_parts.shell.showPasswordState(true);
}

void CloudSession::handleFirmwareReply(const std::string& value) {
    if (m_job == cloud_job::kFirmwareQuery) m_deviceAnswer.stop();
    if (value == "READY") {
        closeUpgradeWindow();
        show(StatusEvent::CloudFirmwareCopied);
        finishPending(m_pending.upgrade, cloud_job::kFirmwareUpgrade, JobOutcome::Succeeded,
                      status_text::kCloudFirmwareCopied);
        return;
    }
    if (value == "STOP") {
        show(StatusEvent::CloudFirmwareStopped);
        closeUpgradeWindow();
        finishPending(m_pending.upgrade, cloud_job::kFirmwareUpgrade, JobOutcome::Failed,
                      status_text::kCloudFirmwareStopped);
        return;
    }
    constexpr std::size_t kVersionLength = 4;
    if (value.size() < kVersionLength + 2 || value[kVersionLength] != ';') return;
    const std::string version = value.substr(0, kVersionLength);
    const std::string fileName = value.substr(kVersionLength + 1);
    std::string text;
    bool accepted = isPlainFileName(fileName);
    if (accepted) {
        m_lastFirmware = version;
        m_lastFirmwareFile = fileName;
        text = "Last firmware: " + m_parts.codePage.toUtf8(version);
        m_parts.view.lastFirmwareKnown(m_lastFirmware, m_lastFirmwareFile, text);
        updateUpgradeButton();
    } else {
        text = "The firmware file name offered by the cloud server is refused: " +
               m_parts.codePage.toUtf8(fileName.substr(0, kShownNameLength));
        show({StatusEvent::CloudNameRefused, text});
    }
    if (m_job != cloud_job::kFirmwareQuery) return;
    m_job = 0;
    finishPending(m_pending.firmwareQuery, cloud_job::kFirmwareQuery,
                  accepted ? JobOutcome::Succeeded : JobOutcome::Failed, text);
    closeRelay(CloseReason::ByUs);
}

void CloudSession::handleFirmwareProgress(const std::string& percent) {
    if (!m_upgradeWindowOpen) {
        m_upgradeWindowOpen = true;
        m_parts.view.openFirmwareProgress();
        show(StatusEvent::FirmwareInProgress);
    }
    long value = leadingNumber(percent);
    if (value < 0) value = 0;
    if (value > 100) value = 100;
    m_parts.view.setFirmwareProgress(static_cast<int>(value));
}

void CloudSession::closeUpgradeWindow() {
    if (!m_upgradeWindowOpen) return;
    m_upgradeWindowOpen = false;
    m_parts.view.closeFirmwareProgress();
}

void CloudSession::handleEventRecord(const std::string& record) {
    ++m_eventRecords;
    m_frameEvents += record + "\r\n";
}

void CloudSession::handleFields(const std::string& token) {
    LiveStatusRecord& r = editableRecord();
    const FieldChange change = applyFieldToken(token, m_fields, r, m_operators);
    if (!change.recognised) return;
    if (change.generation) m_parts.view.generationChanged(m_fields.generation);
    if (change.identity) m_parts.view.identityChanged();
    if (change.build) {
        applyFirmwareGate();
        updateUpgradeButton();
    }
    if (change.imei) send(relay_command::fullIdentity(m_code.sessionId));
    if (startsWith(token, "STTIME|")) {
        const long offset = m_fields.clockOffsetSeconds;
        const bool plausible =
            offset > -kClockOffsetLimitSeconds && offset < kClockOffsetLimitSeconds;
        r.hasDeviceClock = plausible;
        r.clockState = plausible ? live_state::kOk : live_state::kError;
        if (plausible) r.deviceClock = addTime(m_parts.clock.utcNow(), offset, TimeUnit::Seconds);
    }
    if (!change.status && !change.simNames) return;
    m_frameHadStatus = true;
    recordChanged();
}

void CloudSession::applyFirmwareGate() {
    m_buildTooOld = m_fields.identity.build < kMinimumSettingsBuild;
    if (!m_buildTooOld) return;
    m_parts.view.enableReadWriteReset(false);
    show({StatusEvent::CloudFirmwareGate,
          std::string("Firmware upgrade is needed for settings read and write (") +
              kMinimumSettingsBuild + " or later)"});
}

void CloudSession::updateUpgradeButton() {
    if (!m_deviceConnected) return;
    const bool factory = m_parts.settings.get(settings::kFactoryEnable) == 1;
    const bool newer = !m_lastFirmware.empty() && !(m_lastFirmware < m_fields.identity.build);
    m_parts.view.enableUpgrade(factory || newer);
}

void CloudSession::enableReadWriteReset(bool enabled) {
    m_parts.view.enableReadWriteReset(enabled && !m_buildTooOld);
}

// ---- Reporting -----------------------------------------------------------------------------

void CloudSession::show(const StatusReport& report) {
    const StatusLineContent line = statusLineFor(report);
    if (line.side == StatusLineSide::Bottom) m_lastMessage = line.text;
    m_parts.shell.showStatus(report);
}

void CloudSession::error(const std::string& text, const char* title) {
    m_parts.shell.messageBox(text, title, MessageButtons::Ok, MessageIcon::Error);
}

void CloudSession::finish(int job, JobOutcome outcome, const std::string& text) {
    m_parts.results.jobFinished(JobResult{job, outcome, text, {}});
}

bool CloudSession::finishPending(bool& pending, int job, JobOutcome outcome,
                                 const std::string& text) {
    if (!pending) return false;
    pending = false;
    finish(job, outcome, text);
    return true;
}

void CloudSession::failPendingJobs(const std::string& text) {
    const JobOutcome failed = JobOutcome::Failed;
    finishPending(m_pending.connect, cloud_job::kConnect, failed, text);
    finishPending(m_pending.firmwareQuery, cloud_job::kFirmwareQuery, failed, text);
    finishPending(m_pending.eventLog, cloud_job::kEventLog, failed, text);
    finishPending(m_pending.status, cloud_job::kStatus, failed, text);
    finishPending(m_pending.upgrade, cloud_job::kFirmwareUpgrade, failed, text);
}

}  // namespace ostrel
