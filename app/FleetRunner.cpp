#include "FleetRunner.h"

#include "platform/Clock.h"

#include <algorithm>

namespace ostrel {

FleetRunner::FleetRunner(const FleetSessionParts& parts, FleetRunSetup setup,
                         std::vector<FleetDevice> devices, ResultHandler onResult)
    : m_parts(parts),
      m_setup(setup),
      m_onResult(std::move(onResult)),
      m_backOff(parts.loop, timer::kFleetBackOff, [this] {
          m_backOff.stop();
          m_pausing = false;
          fillSlots();
      }) {
    m_setup.jobs = std::clamp(m_setup.jobs, 1, FleetRunSetup::kMaxJobs);
    m_limit = static_cast<std::size_t>(m_setup.jobs);
    m_sessions.resize(m_limit);
    m_slotDevices.resize(m_limit);
    for (FleetDevice& device : devices) m_waiting.push_back(Waiting{std::move(device), 0});
    m_progress.total = m_waiting.size();
}

FleetRunner::~FleetRunner() {
    for (Waiting& waiting : m_waiting) wipeSecret(waiting.device.password);
    for (Waiting& waiting : m_slotDevices) wipeSecret(waiting.device.password);
}

void FleetRunner::start() {
    fillSlots();
}

void FleetRunner::fillSlots() {
    while (!m_stopping && !m_pausing && !m_waiting.empty() && m_progress.running < m_limit) {
        const int slot = freeSlot();
        if (slot == 0) return;
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (next.started && remainingMs(next) <= 0) {
            endWithoutSession(next);
            continue;
        }
        startSession(std::move(next), slot);
    }
}

int FleetRunner::remainingMs(const Waiting& waiting) const {
    const auto spent = static_cast<std::int64_t>(m_parts.clock.tickMs() - waiting.startedMs);
    return static_cast<int>(std::max<std::int64_t>(0, m_setup.timeoutMs - spent));
}

int FleetRunner::freeSlot() const {
    for (std::size_t i = 0; i < m_sessions.size(); ++i)
        if (!m_sessions[i]) return static_cast<int>(i) + 1;
    return 0;
}

void FleetRunner::startSession(Waiting waiting, int slot) {
    const auto i = static_cast<std::size_t>(slot - 1);
    if (!waiting.started) {
        waiting.started = true;
        waiting.startedMs = m_parts.clock.tickMs();
    }
    m_slotDevices[i] = std::move(waiting);
    const FleetDevice& device = m_slotDevices[i].device;
    m_sessions[i] = std::make_unique<FleetSession>(
        m_parts, slot, device.code, device.password, m_setup.job,
        std::max(1, remainingMs(m_slotDevices[i])), [this] { onSessionEnded(); });
    ++m_progress.running;
    m_peakRunning = std::max(m_peakRunning, m_progress.running);
    m_sessions[i]->start();
}

// A device the relay refused, whose time-out ran out while it waited for a slot.
void FleetRunner::endWithoutSession(Waiting& waiting) {
    wipeSecret(waiting.device.password);
    FleetDeviceResult result;
    result.code = waiting.device.code;
    result.outcome = FleetOutcome::Refused;
    result.error = FleetSession::kRelayRefusedText;
    result.elapsedMs = static_cast<std::int64_t>(m_parts.clock.tickMs() - waiting.startedMs);
    report(result);
}

void FleetRunner::onSessionEnded() {
    std::size_t valueBytes = 0;
    for (const auto& session : m_sessions)
        if (session) valueBytes += session->valueBytes();
    m_peakValueBytes = std::max(m_peakValueBytes, valueBytes);
    for (std::size_t i = 0; i < m_sessions.size(); ++i)
        if (m_sessions[i] && m_sessions[i]->ended()) reap(i);
    fillSlots();
}

void FleetRunner::reap(std::size_t i) {
    const std::unique_ptr<FleetSession> session = std::move(m_sessions[i]);
    --m_progress.running;
    Waiting device = std::move(m_slotDevices[i]);
    m_slotDevices[i] = Waiting{};
    FleetDeviceResult& result = session->result();
    result.elapsedMs = static_cast<std::int64_t>(m_parts.clock.tickMs() - device.startedMs);
    // Asked again only when the device's time-out leaves room for the back-off and a session.
    if (result.outcome == FleetOutcome::Refused && !m_stopping &&
        device.refusals + 1 < FleetRunSetup::kMaxAttempts &&
        remainingMs(device) > backOffMs(device.refusals + 1)) {
        ++device.refusals;
        backOff(std::move(device));
        return;
    }
    wipeSecret(device.device.password);
    if (result.outcome == FleetOutcome::Succeeded) growLimit();
    report(result);
}

// After as many sessions as the limit has ended well, one more may run (up to --jobs): a relay
// whose sessions were busy elsewhere for a while gets its share back.
void FleetRunner::growLimit() {
    if (m_limit >= static_cast<std::size_t>(m_setup.jobs)) return;
    if (++m_sinceRefusal < m_limit) return;
    m_sinceRefusal = 0;
    ++m_limit;
}

// The relay took the sessions still running and no more: the run keeps to that many from now
// on, and waits before it asks again.
void FleetRunner::backOff(Waiting waiting) {
    m_limit = std::max<std::size_t>(1, std::min(m_limit, m_progress.running));
    m_sinceRefusal = 0;
    const int delay = backOffMs(waiting.refusals);
    m_waiting.push_front(std::move(waiting));
    if (m_pausing) return;
    m_pausing = true;
    m_backOff.start(delay);
}

// The handler may still turn a success into a failure (a backup it cannot write).
int FleetRunner::backOffMs(int refusals) const {
    return std::min(FleetRunSetup::kMaxBackOffMs,
                    m_setup.firstBackOffMs << std::clamp(refusals - 1, 0, 16));
}

void FleetRunner::report(FleetDeviceResult& result) {
    if (m_onResult) m_onResult(result);
    ++m_progress.done;
    if (result.outcome != FleetOutcome::Succeeded) ++m_progress.failed;
    wipeSecret(result.configurationText);
}

void FleetRunner::stop() {
    if (m_stopping) return;
    m_stopping = true;
    m_backOff.stop();
    m_pausing = false;
    m_progress.notStarted = m_waiting.size();
    for (Waiting& waiting : m_waiting) wipeSecret(waiting.device.password);
    m_waiting.clear();
    for (const auto& session : m_sessions)
        if (session) session->cancel();
}

}  // namespace ostrel
