#pragma once
// The conversation with a device through the cloud relay: relay connect, the heartbeat and the
// session key, the login with the device's state and the admin permission, identification and
// status into the same identity, status record and event list the USB link fills, reset, SIM
// select, the event log, the start-up firmware-version query, the relay's firmware upgrade and
// the end of a session for every reason. It speaks through a RelayChannel (one payload a
// frame); every user-started operation ends with one JobResult (cloud/session/CloudJobs.h).
//
// Loop thread only: the channel's notices, the timers (111, 124, 125) and the front ends' calls.
#include "cloud/Credentials.h"
#include "cloud/EncryptedBuffer.h"
#include "cloud/relay/RelayChannel.h"
#include "cloud/session/CloudDeviceFields.h"
#include "cloud/session/CloudSessionView.h"
#include "cloud/session/DeviceCode.h"
#include "cloud/session/RelayChoice.h"
#include "cloud/session/RelayCommands.h"
#include "cloud/session/TransferReplies.h"
#include "core/JobResult.h"
#include "core/StatusEvent.h"
#include "device/link/Features.h"
#include "platform/OwnedTimer.h"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

namespace timer {
// The end of an event-log answer that brings fewer records than were asked for.
inline constexpr int kCloudEventLogQuiet = 142;
// The device's answer to the state query and to the login, while a connect waits for it.
inline constexpr int kCloudDeviceAnswer = 143;
}  // namespace timer

class CodePage;
class Clock;
class DebugLog;
class LiveDevice;
class Settings;

// What the session works with; all outlive it.
struct CloudSessionParts {
    Scheduler& scheduler;
    Shell& shell;
    const Settings& settings;  // [CLOUD], [ELESZTES] Enable, the shipped default password
    DebugLog* log;             // may be null
    const Clock& clock;        // the heartbeat's UTC time
    const CodePage& codePage;  // the relay's 8-bit text
    RelayChannel& channel;
    FeatureSet& features;  // the event log and the device password's keeper
    LiveDevice* live;      // the live status record; null: the session keeps a record of its own
    JobResultSink& results;
    CloudSessionView& view;
};

class CloudSession final : public CloudPresence, public RelayChoiceHook, private TransportListener {
public:
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kFirmwareQueryConnectTimeoutMs = 2000;
    static constexpr int kAnswerTimeoutMs = 3000;  // timer 125: the relay answers a heartbeat
    static constexpr int kWaitSeconds = 120;       // the device or its admin user
    static constexpr int kWaitTickMs = 1000;       // timer 111
    static constexpr int kMinHeartbeatSeconds = 1;
    // The relay sends an event-log answer a record a frame: the read ends with the last record
    // asked for, or when no further record came for this long (the device has fewer).
    static constexpr int kEventLogQuietMs = 1500;
    // A connect whose device state or login answer never comes (a frame lost on the way)
    // ends after this long instead of waiting as long as the heartbeats keep the socket open.
    static constexpr int kDeviceAnswerTimeoutMs = 10000;
    static constexpr const char* kDeviceNoAnswerText =
        "The device did not answer through the cloud server";
    static constexpr const char* kMacAddressErrorText = "Mac address error!";
    static constexpr const char* kNoFirmwareOfferText =
        "The cloud server did not tell its newest firmware";
    // The device state bits of "#n".
    static constexpr int kStateOnline = 1;
    static constexpr int kStateProgrammingAllowed = 2;
    static constexpr int kStateBeingProgrammed = 4;
    static constexpr int kStateCannotConnect = 8;
    static constexpr int kStateUnknownAtHubx = 128;  // offline at the HUBX relay: try the plain one
    // Builds lower than this cannot have their settings read or written through the relay.
    static constexpr const char* kMinimumSettingsBuild = "O522";
    static constexpr const char* kDeviceConnectTitle = "Device Connect";
    static constexpr const char* kCloudConnectTitle = "Cloud Connect";

    enum class Stage {
        Closed,
        Connecting,
        AwaitingRelay,
        AwaitingDeviceState,
        OfflineWait,
        AwaitingPermission,
        AwaitingLogin,
        Connected,
    };
    // Why a relay socket closed: by the tool, by the server, by a time-out.
    enum class CloseReason { ByUs = 0, ByServer = 1, TimedOut = 2 };

    CloudSession(CloudSessionParts parts, RelayChoice choice);
    ~CloudSession() override;
    CloudSession(const CloudSession&) = delete;
    CloudSession& operator=(const CloudSession&) = delete;

    // ---- Set up by the front end -----------------------------------------------------------
    // The Connection page's device code field, on every change: the check, and with a valid
    // code the device session ID and the new-device flag.
    DeviceCodeCheck setDeviceCode(std::string_view fieldText);
    const DeviceCode& deviceCode() const { return m_code; }
    // The Connection page's device password field (UTF-8).
    void setDevicePassword(const std::string& password) { m_password = password; }
    // --relay HOST:PORT for this run (nullopt: none).
    void setRelayOverride(std::optional<RelayHostPort> hostPort) {
        m_choice.setOverride(std::move(hostPort));
    }
    void setOperatorLookup(OperatorNameLookup lookup) { m_operators = std::move(lookup); }

    // ---- Operations (each ends with one JobResult) -----------------------------------------
    // The cloud Connect button: relay connect in HUBX mode, job 18. False when nothing started
    // (no valid code, no relay, a socket already open); the result says why.
    bool connect();
    // At start: the relay's newest firmware (job 19) when a relay is known and nothing is open.
    bool queryLastFirmware();
    // The cloud Disconnect button: closes the socket (reason 0).
    void disconnect();
    // These need the device connected through the relay.
    bool reset();
    bool selectSim(int sim);  // 1 or 2
    // Also needs status polling; false without a result while a read is under way already.
    bool requestEventLog();
    bool requestStatus();  // the Status page's timer, every statusPeriodTicks() ticks
    // [CLOUD] StatusTimer: the Status page's one-second ticks between two status requests.
    int statusPeriodTicks() const;
    bool startUpgrade();
    // The cloud progress window's buttons and its hidden "&Stop TOOL".
    void continueUpgradeInBackground();
    void cancelUpgrade();
    void stopUpgrade();

    // ---- The configuration transfer through the relay (cloud/session/CloudTransfer.h) -------
    // Where the transfer's replies go (null: they are ignored).
    void attachTransfer(TransferReplies* transfer) { m_transfer = transfer; }
    // Sends a transfer request to the device; false while the socket is closed.
    bool sendToDevice(const RelayCommand& command);
    // What a "<" reply answers: 0 a read request, 1 a write request, 2 an event-log request.
    void setReplyMode(int mode) { m_replyMode = mode; }

    // ---- State ------------------------------------------------------------------------------
    bool isCloudConnected() const override { return m_channel.isOpen(); }
    Stage stage() const { return m_stage; }
    bool deviceConnected() const { return m_deviceConnected; }
    bool statusPolling() const { return m_statusPoll; }
    int permissionState() const { return m_permission; }
    int waitCounter() const { return m_waitCounter; }
    int jobCode() const { return m_job; }
    bool hubxMode() const { return m_hubx; }
    int replyMode() const { return m_replyMode; }
    const RelayEndpoint& endpoint() const { return m_endpoint; }
    const DeviceIdentity& identity() const { return m_fields.identity; }
    const CloudDeviceFields& fields() const { return m_fields; }
    int generation() const { return m_fields.generation; }
    const std::string& lastFirmware() const { return m_lastFirmware; }
    const std::string& lastFirmwareFile() const { return m_lastFirmwareFile; }
    bool upgradeWindowOpen() const { return m_upgradeWindowOpen; }
    // Read and write through the relay need this build or later.
    bool settingsTransferAllowed() const { return !m_buildTooOld; }
    const LiveStatusRecord& record() const;

    // ---- RelayChoiceHook (the credentials file) ---------------------------------------------
    void useCustomRelay(const std::string& host, const std::string& port,
                        const Key128& baseKey) override;
    void useBuiltInRelay() override { m_choice.useBuiltInRelay(); }

private:
    struct Pending {
        bool connect = false;
        bool firmwareQuery = false;
        bool eventLog = false;
        bool status = false;
        bool upgrade = false;
    };

    // TransportListener (the channel).
    void onConnected() override;
    void onChunk(std::string_view payload) override;
    void onGone(const TransportGone& gone) override;

    bool relayConnect(bool hubxMode, int jobCode);
    void sessionStart();
    void sessionEnd(CloseReason reason);
    void closeRelay(CloseReason reason);
    void noConnectionStep();
    void send(const RelayCommand& command);
    void sendHeartbeat();
    void onHeartbeatTimer();
    void onAnswerTimeout();
    void onWaitTick();
    void startWait();
    void stopWait();

    // The frame handler: false after "Mac address error!" (the rest of the frame is dropped).
    bool handleToken(const std::string& token);
    bool handleEchoedId(const std::string& token);
    void handleHeartbeatAnswer();
    void handleDeviceState(long state);
    void handleDeviceStateInSession(long state);
    void handleNewDeviceState(long state);
    void handlePermissionAnswer(const std::string& answer);
    void handleLoginAnswer(const std::string& answer);
    void handleFirmwareReply(const std::string& value);
    void handleFirmwareProgress(const std::string& percent);
    void handleEventRecord(const std::string& record);
    void onEventLogQuiet();
    void onDeviceAnswerTimeout();
    void handleFields(const std::string& token);
    void sendLogin();
    void passwordAccepted();
    void passwordRejected();
    void refuseConnection(StatusEvent event, const char* text);
    void applyFirmwareGate();
    void updateUpgradeButton();
    void enableReadWriteReset(bool enabled);
    void closeUpgradeWindow();

    void show(const StatusReport& report);
    void error(const std::string& text, const char* title);
    void finish(int job, JobOutcome outcome, const std::string& text);
    bool finishPending(bool& pending, int job, JobOutcome outcome, const std::string& text);
    void failPendingJobs(const std::string& text);
    LiveStatusRecord& editableRecord();
    void recordChanged();
    void logPlainText(const std::string& plain);

    CloudSessionParts m_parts;
    RelayChannel& m_channel;
    RelayChoice m_choice;
    RelayEndpoint m_endpoint;
    Key128 m_sessionKey{};
    DeviceCode m_code;
    std::string m_password;
    OperatorNameLookup m_operators;

    Stage m_stage = Stage::Closed;
    int m_job = 0;
    bool m_hubx = true;
    int m_permission = 0;
    bool m_deviceConnected = false;
    bool m_statusPoll = false;
    int m_waitCounter = 0;
    int m_replyMode = 0;
    bool m_buildTooOld = false;
    bool m_upgradeWindowOpen = false;
    std::string m_lastFirmware;
    std::string m_lastFirmwareFile;
    std::string m_lastMessage;  // the last bottom-line text, for the wait countdown
    CloudDeviceFields m_fields;
    LiveStatusRecord m_ownRecord;
    Pending m_pending;
    TransferReplies* m_transfer = nullptr;
    bool m_frameHadStatus = false;  // of the frame being handled
    std::string m_frameEvents;      // the event records of the frame, a line each
    int m_eventRecords = 0;         // records of the event-log read under way

    OwnedTimer m_heartbeat;
    OwnedTimer m_answerTimeout;
    OwnedTimer m_waitTick;
    OwnedTimer m_eventLogQuiet;
    OwnedTimer m_deviceAnswer;
};

}  // namespace ostrel
