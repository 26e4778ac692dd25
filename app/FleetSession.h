#pragma once
// One device of a fleet run: its own relay link, cloud session (session key, state, timers),
// configuration transfer and device values, on the loop every other session of the run shares.
// It connects to the relay, logs in to the device with its password, waits for the full
// identity, then does its job (identify, status, or a configuration read for a backup) and
// ends the relay session; every way it ends gives one FleetDeviceResult. A session that takes
// longer than its time-out ends with it, whatever it waits for; cancel ends it at once.
//
// Threads: the loop thread only.
#include "app/FleetCatalogue.h"
#include "app/FleetScheduler.h"
#include "app/FleetShell.h"
#include "app/FleetValues.h"
#include "cloud/relay/RelayLink.h"
#include "cloud/session/CloudSession.h"
#include "cloud/session/CloudTransfer.h"
#include "device/link/Features.h"
#include "platform/OwnedTimer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

// Overwrites a secret before its memory is given back.
void wipeSecret(std::string& secret);

class Clock;
class CodePage;
class DebugLog;
class Settings;

namespace timer {
// A fleet session's own timers (inside its slot's range).
inline constexpr int kFleetDeviceTimeout = 150;
inline constexpr int kFleetCloseWait = 151;
}  // namespace timer

enum class FleetJob { Identify, Status, Backup, Check };

enum class FleetOutcome {
    Succeeded,
    Failed,
    Refused,    // the relay did not take the session (it may take it later)
    TimedOut,   // the device's time-out ended it
    Cancelled,  // the run was stopped
};

// What one device's session ended with.
struct FleetDeviceResult {
    std::string code;
    FleetOutcome outcome = FleetOutcome::Failed;
    std::string error;  // in words, for any outcome but Succeeded
    DeviceIdentity identity;
    int mainVersion = 0;
    std::optional<LiveStatusRecord> status;  // the status job's record
    std::string configurationText;           // a backup's plain text (8-bit), wiped by its user
    std::int64_t elapsedMs = 0;
};

// What every session of a run shares; all outlive the sessions.
struct FleetSessionParts {
    Scheduler& loop;
    const Settings& settings;
    DebugLog* log;  // may be null
    const Clock& clock;
    const CodePage& codePage;
    const FleetCatalogue& catalogue;
    const RelayChoice& relay;      // the relay as the program chose it, with --relay
    std::string programPassword8;  // the password of the backups' files
};

class FleetSession final : private CloudSessionView, private JobResultSink {
public:
    static constexpr const char* kOfflineText = "the device is offline at the relay";
    static constexpr const char* kTimedOutText = "no result within the time-out";
    static constexpr const char* kCancelledText = "stopped before it finished";
    static constexpr const char* kRelayRefusedText = "the relay did not take the session";
    static constexpr const char* kLinkLostText = "the relay connection closed";
    // How long the end of a session waits for the relay to take the last request.
    static constexpr int kCloseWaitMs = 300;
    static constexpr int kCloseCheckMs = 10;

    // slot: the session's range of timer identifiers (from 1), free while it lives. ended:
    // called once, from the loop, when the session has its result (it may then be destroyed).
    FleetSession(const FleetSessionParts& parts, int slot, std::string code,
                 const std::string& password, FleetJob job, int timeoutMs,
                 std::function<void()> ended);
    ~FleetSession() override;
    FleetSession(const FleetSession&) = delete;
    FleetSession& operator=(const FleetSession&) = delete;

    // Starts the connect. The result comes through `ended`, also when nothing started.
    void start();
    // Ends the session now with Cancelled (a result that came already stays).
    void cancel();
    bool ended() const { return m_ended; }
    int slot() const { return m_slot; }
    FleetDeviceResult& result() { return m_result; }

    // The bytes this session holds beyond the relay link's buffers and the record, for the
    // memory figures of the run.
    std::size_t valueBytes() const { return m_values.bytes(); }

private:
    enum class Phase { Idle, Connecting, Identifying, Working, Closing, Ended };

    // CloudSessionView: only the notices that move the session on.
    void showCloudConnected(bool connected) override;
    void enableReadWriteReset(bool) override {}
    void enableUpgrade(bool) override {}
    void showDiscoveryLink(bool) override {}
    void identityChanged() override { stepLater(); }
    void generationChanged(int) override { stepLater(); }
    void lastFirmwareKnown(const std::string&, const std::string&, const std::string&) override {}
    void openFirmwareProgress() override {}
    void setFirmwareProgress(int) override {}
    void closeFirmwareProgress() override {}
    // JobResultSink: the cloud session's and the transfer's results.
    void jobFinished(const JobResult& result) override;

    void stepLater();
    void step();
    void endRefusedConnect();
    bool identified() const;
    void startJob();
    void succeed();
    void fail(FleetOutcome outcome, const std::string& error);
    void close(bool letRelayTakeLast);
    void onCloseCheck();
    void end();
    std::string errorOr(const std::string& fallback) const;

    const FleetSessionParts& m_parts;
    int m_slot;
    FleetJob m_job;
    int m_timeoutMs;
    std::function<void()> m_onEnded;
    std::string m_password;
    FleetScheduler m_scheduler;
    FleetShell m_shell;
    FeatureSet m_features;
    FleetValues m_values;
    RelayLink m_link;
    CloudSession m_cloud;
    CloudTransfer m_transfer;
    OwnedTimer m_timeout;
    OwnedTimer m_closeWait;
    FleetDeviceResult m_result;
    Phase m_phase = Phase::Idle;
    bool m_relayAnswered = false;  // the relay took the session (it answered the heartbeat)
    std::string m_connectFailure;  // the words of a failed connect, until it is judged
    bool m_ended = false;
    int m_closeChecks = 0;
    std::uint64_t m_startMs = 0;
    // Functions posted by this session do nothing once it is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace ostrel
