#pragma once
// A fleet run: the devices of a list, each in a FleetSession of its own, at most `jobs` of
// them at once on one loop. A session that ends frees its slot for the next device. When the
// relay does not take a session (a relay that limits the sessions of one client), the device
// waits and is tried again after a back-off that doubles with each refusal, and no new session
// starts during that back-off, and the run keeps to as many sessions as the relay had taken
// (growing by one again after each round of sessions that ended well); after kMaxAttempts
// refusals the device fails. A device's time-out counts
// from its first session's start, across its attempts. Every device ends with one
// result, handed to the caller as it comes; stop() cancels every running session (each ends with
// its result) and leaves the devices not yet started without one.
//
// Threads: the loop thread only.
#include "app/FleetSession.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

namespace timer {
// The end of a back-off after a refused session (on the loop itself, outside every slot).
inline constexpr int kFleetBackOff = 152;
}  // namespace timer

// One device of the list.
struct FleetDevice {
    std::string code;
    std::string password;  // UTF-8
};

struct FleetRunSetup {
    static constexpr int kDefaultJobs = 16;
    static constexpr int kMaxJobs = 1024;
    static constexpr int kDefaultTimeoutMs = 60 * 1000;
    static constexpr int kFirstBackOffMs = 500;
    static constexpr int kMaxBackOffMs = 30 * 1000;
    static constexpr int kMaxAttempts = 6;

    FleetJob job = FleetJob::Identify;
    int jobs = kDefaultJobs;
    int timeoutMs = kDefaultTimeoutMs;  // of each device, from its session's start
    int firstBackOffMs = kFirstBackOffMs;
};

// The counts a progress line shows.
struct FleetProgress {
    std::size_t total = 0;
    std::size_t done = 0;  // devices with their result, failed ones included
    std::size_t failed = 0;
    std::size_t running = 0;
    std::size_t notStarted = 0;  // left out by a stop
};

class FleetRunner {
public:
    using ResultHandler = std::function<void(FleetDeviceResult& result)>;

    // Each result goes to onResult as the device ends (the result's texts are wiped after).
    FleetRunner(const FleetSessionParts& parts, FleetRunSetup setup,
                std::vector<FleetDevice> devices, ResultHandler onResult);
    ~FleetRunner();
    FleetRunner(const FleetRunner&) = delete;
    FleetRunner& operator=(const FleetRunner&) = delete;

    void start();
    // Cancels every running session; the devices not started are left out.
    void stop();
    bool finished() const { return m_progress.done + m_progress.notStarted == m_progress.total; }
    const FleetProgress& progress() const { return m_progress; }
    // The most sessions that were running at once, and the bytes of the most device values
    // held at once (for the memory figures).
    std::size_t peakRunning() const { return m_peakRunning; }
    std::size_t peakValueBytes() const { return m_peakValueBytes; }

private:
    struct Waiting {
        FleetDevice device;
        int refusals = 0;
        bool started = false;
        std::uint64_t startedMs = 0;  // the first session's start: the time-out counts from it
    };

    void fillSlots();
    void startSession(Waiting waiting, int slot);
    void onSessionEnded();
    void reap(std::size_t index);
    void report(FleetDeviceResult& result);
    void backOff(Waiting waiting);
    int freeSlot() const;
    int remainingMs(const Waiting& waiting) const;
    void growLimit();
    int backOffMs(int refusals) const;
    void endWithoutSession(Waiting& waiting);

    const FleetSessionParts& m_parts;
    FleetRunSetup m_setup;
    ResultHandler m_onResult;
    std::deque<Waiting> m_waiting;
    std::vector<std::unique_ptr<FleetSession>> m_sessions;  // by slot - 1
    std::vector<Waiting> m_slotDevices;                     // the device of each slot
    // The sessions at once: --jobs, lowered to what the relay took when it refused one.
    std::size_t m_limit = 0;
    std::size_t m_sinceRefusal = 0;  // sessions that ended well since the limit last changed
    FleetProgress m_progress;
    std::size_t m_peakRunning = 0;
    std::size_t m_peakValueBytes = 0;
    OwnedTimer m_backOff;
    bool m_pausing = false;
    bool m_stopping = false;
    int m_backOffMs = 0;
};

}  // namespace ostrel
