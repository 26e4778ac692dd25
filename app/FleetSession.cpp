#include "FleetSession.h"

#include "cloud/session/CloudJobs.h"
#include "core/CodePage.h"
#include "device/link/LinkState.h"
#include "platform/Clock.h"

#include <cstring>

namespace ostrel {

FleetSession::FleetSession(const FleetSessionParts& parts, int slot, std::string code,
                           const std::string& password, FleetJob job, int timeoutMs,
                           std::function<void()> ended)
    : m_parts(parts),
      m_slot(slot),
      m_job(job),
      m_timeoutMs(timeoutMs),
      m_onEnded(std::move(ended)),
      m_password(password),
      m_scheduler(parts.loop, slot),
      m_features(parts.log),
      m_values(parts.catalogue, parts.codePage),
      m_link(m_scheduler, parts.log),
      m_cloud(CloudSessionParts{m_scheduler, m_shell, parts.settings, parts.log, parts.clock,
                                parts.codePage, m_link, m_features, nullptr, *this, *this},
              parts.relay),
      m_transfer(CloudTransferParts{m_scheduler, m_shell, parts.settings, parts.codePage, m_values,
                                    m_cloud, m_features, *this}),
      m_timeout(m_scheduler, timer::kFleetDeviceTimeout,
                [this] { fail(FleetOutcome::TimedOut, kTimedOutText); }),
      m_closeWait(m_scheduler, timer::kFleetCloseWait, [this] { onCloseCheck(); }) {
    m_result.code = std::move(code);
    m_shell.setOnReport([this] { stepLater(); });
}

FleetSession::~FleetSession() {
    *m_alive = false;
    wipeSecret(m_password);
    wipeSecret(m_result.configurationText);
}

void FleetSession::start() {
    m_startMs = m_parts.clock.tickMs();
    m_phase = Phase::Connecting;
    m_timeout.start(m_timeoutMs);
    if (m_cloud.setDeviceCode(m_result.code) != DeviceCodeCheck::Valid) {
        fail(FleetOutcome::Failed, "the device code is not valid");
        return;
    }
    m_cloud.setDevicePassword(m_password);
    m_cloud.connect();  // what did not start has its result too
}

// The relay session ends at once; a read under way ends with it.
void FleetSession::cancel() {
    fail(FleetOutcome::Cancelled, kCancelledText);
}

// ---- Notices -------------------------------------------------------------------------------

void FleetSession::showCloudConnected(bool connected) {
    if (connected) m_relayAnswered = true;
    stepLater();
}

void FleetSession::jobFinished(const JobResult& result) {
    if (m_phase != Phase::Connecting && m_phase != Phase::Working) return;
    const bool ours = (m_phase == Phase::Connecting && result.job == cloud_job::kConnect) ||
                      (m_phase == Phase::Working &&
                       (result.job == cloud_job::kStatus || result.job == job::kRead));
    if (!ours) return;
    if (!result.succeeded()) {
        const std::string words =
            result.detail.empty() ? result.text : result.text + ": " + result.detail;
        if (m_phase == Phase::Connecting) {
            // The connect reports its failure before the refusal it came from: the session
            // looks at what the relay said once the cloud session has said everything.
            m_connectFailure = words;
            stepLater();
            return;
        }
        fail(FleetOutcome::Failed, words);
        return;
    }
    if (m_phase == Phase::Connecting) {
        m_phase = Phase::Identifying;
        stepLater();
        return;
    }
    succeed();
}

// The cloud session tells its changes from inside its frame handler; the session moves on
// once the handler has returned.
void FleetSession::stepLater() {
    m_parts.loop.post([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (const auto living = alive.lock(); living && *living) step();
    });
}

void FleetSession::step() {
    if (m_phase == Phase::Ended || m_phase == Phase::Closing) return;
    if (m_phase == Phase::Connecting && !m_connectFailure.empty()) {
        endRefusedConnect();
        return;
    }
    if (m_phase == Phase::Connecting && m_cloud.stage() == CloudSession::Stage::OfflineWait) {
        fail(FleetOutcome::Failed, kOfflineText);
        return;
    }
    if ((m_phase == Phase::Identifying || m_phase == Phase::Working) &&
        !m_cloud.isCloudConnected()) {
        fail(FleetOutcome::Failed, errorOr(kLinkLostText));
        return;
    }
    if (m_phase == Phase::Identifying && identified()) startJob();
}

// A relay that never answered the first heartbeat, or that says the device cannot connect
// (what a relay answers beyond the sessions it serves one client), did not take the session:
// it may take it later. Any other failure of the connect is the device's.
void FleetSession::endRefusedConnect() {
    const bool refused = !m_relayAnswered || m_shell.sawEvent(StatusEvent::CloudCannotConnect);
    fail(refused ? FleetOutcome::Refused : FleetOutcome::Failed,
         refused ? std::string(kRelayRefusedText) + " (" + m_connectFailure + ")"
                 : m_connectFailure);
}

bool FleetSession::identified() const {
    return m_cloud.deviceConnected() && m_cloud.generation() != 0 &&
           !m_cloud.identity().serialNumber.empty();
}

void FleetSession::startJob() {
    m_result.identity = m_cloud.identity();
    m_result.mainVersion = m_cloud.generation();
    m_phase = Phase::Working;
    switch (m_job) {
        case FleetJob::Identify:
            succeed();
            return;
        case FleetJob::Status:
            m_cloud.requestStatus();  // its result, or the failure's
            return;
        case FleetJob::Backup:
        case FleetJob::Check:
            m_values.useMainVersion(m_result.mainVersion);
            m_transfer.startRead();
            return;
    }
}

// ---- Endings -------------------------------------------------------------------------------

void FleetSession::succeed() {
    if (m_job == FleetJob::Status) m_result.status = m_cloud.record();
    if (m_job == FleetJob::Backup || m_job == FleetJob::Check) {
        m_result.configurationText =
            m_values.configurationText(m_parts.programPassword8, m_result.identity, m_password);
        if (m_result.configurationText.empty()) {
            fail(FleetOutcome::Failed, "the configuration read gave no parameters");
            return;
        }
    }
    m_result.outcome = FleetOutcome::Succeeded;
    m_result.error.clear();
    close(true);
}

void FleetSession::fail(FleetOutcome outcome, const std::string& error) {
    if (m_phase == Phase::Ended || m_phase == Phase::Closing) return;
    m_result.outcome = outcome;
    m_result.error = error;
    if (m_result.identity.deviceId.empty()) m_result.identity = m_cloud.identity();
    if (m_result.mainVersion == 0) m_result.mainVersion = m_cloud.generation();
    close(false);
}

// The relay gets the last request (the end of an upload) before the socket closes.
void FleetSession::close(bool letRelayTakeLast) {
    m_phase = Phase::Closing;
    m_timeout.stop();
    m_result.elapsedMs = static_cast<std::int64_t>(m_parts.clock.tickMs() - m_startMs);
    if (!letRelayTakeLast || !m_cloud.isCloudConnected() || m_link.unsentBytes() == 0) {
        end();
        return;
    }
    m_closeChecks = 0;
    m_closeWait.start(kCloseCheckMs);
}

void FleetSession::onCloseCheck() {
    if (m_link.unsentBytes() != 0 && ++m_closeChecks * kCloseCheckMs < kCloseWaitMs) return;
    end();
}

void FleetSession::end() {
    m_closeWait.stop();
    m_phase = Phase::Ended;
    m_cloud.disconnect();
    m_ended = true;
    // The owner may destroy the session: it hears of the end from the loop.
    m_parts.loop.post([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (const auto living = alive.lock(); living && *living && m_onEnded) m_onEnded();
    });
}

void wipeSecret(std::string& secret) {
    if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

std::string FleetSession::errorOr(const std::string& fallback) const {
    return m_shell.lastError().empty() ? fallback : m_shell.lastError();
}

}  // namespace ostrel
