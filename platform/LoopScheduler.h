#pragma once
// The event loop without a window system: posted functions, window-style timers and socket
// readiness, on the thread that runs it. In real time it serves the CLI and the simulators; in
// virtual time (tests) timers fire only when advance() moves the clock, so a 30-second device
// dialogue runs in milliseconds and the same way every time. Sockets and posted functions are
// real in both modes.
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/SchedulerFault.h"

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace ostrel {

class LoopScheduler final : public Scheduler {
public:
    enum class Time { Real, Virtual };
    explicit LoopScheduler(Time mode = Time::Real);
    ~LoopScheduler() override;
    LoopScheduler(const LoopScheduler&) = delete;
    LoopScheduler& operator=(const LoopScheduler&) = delete;

    void post(Task fn) override;
    void setTimerHandler(int id, TimerHandler handler) override;
    void startTimer(int id, int periodMs) override;
    void stopTimer(int id) override;
    bool isRunning(int id) const override;
    void watch(int fd, int events, SocketHandler handler) override;
    void unwatch(int fd) override;

    // Stops every timer at once; the handlers stay set. For test rigs that reuse one loop for
    // many independent runs (a fuzz harness between inputs).
    void stopAllTimers();
    // Where faults in the use of this loop go (see SchedulerFault.h); default: abort.
    void setFaultReporter(SchedulerFaultReporter report) { m_fault = std::move(report); }

    // Runs what is ready: posted functions, due timers (real time only) and socket events,
    // waiting up to waitMs real milliseconds when nothing is. Returns whether anything ran.
    bool processEvents(int waitMs);
    // Processes events until done() holds or realTimeoutMs of real time have passed. done() is
    // asked after every event, and at least every pollMs while nothing happens (for conditions
    // that no event announces, such as a device node that comes or goes).
    bool runUntil(const std::function<bool()>& done, int realTimeoutMs, int pollMs = 50);
    // Runs until quit() (real time).
    void run();
    void quit();

    // Virtual time: moves the clock by ms, firing due timers in order, each at its due time,
    // and running what they post.
    void advance(std::int64_t ms);
    // Milliseconds on this loop's clock (virtual, or the steady clock in real time).
    std::int64_t nowMs() const;

    // A clock on this loop's time: in virtual mode it starts at the given local time.
    void setVirtualStart(const CalendarTime& localStart);
    const Clock& clock() const { return m_clock; }

private:
    struct TimerState {
        int periodMs = 0;
        std::int64_t dueMs = 0;
        bool running = false;
    };
    struct Watch {
        int events = 0;
        SocketHandler handler;
        bool socket = true;  // a serial port or pipe needs no socket error or peek
        // A datagram socket never closes by itself: a peek of 0 bytes is an empty datagram.
        bool datagram = false;
    };
    class LoopClock final : public Clock {
    public:
        explicit LoopClock(const LoopScheduler& loop) : m_loop(loop) {}
        CalendarTime localNow() const override;
        CalendarTime utcNow() const override;
        std::uint64_t tickMs() const override;
        CalendarTime start{};
        std::int64_t startMs = 0;

    private:
        const LoopScheduler& m_loop;
    };

    bool runPosted();
    bool fireDueTimers(std::int64_t upToMs);
    bool pollSockets(int waitMs);
    int msUntilNextTimer() const;
    void wake();

    Time m_mode;
    std::int64_t m_virtualNow = 0;
    int m_wakeFd = -1;
    std::mutex m_postMutex;
    std::deque<Task> m_posted;
    std::map<int, TimerState> m_timers;
    std::map<int, TimerHandler> m_timerHandlers;
    std::map<int, Watch> m_watches;
    std::vector<pollfd> m_pollFds;
    SchedulerFaultReporter m_fault = abortOnSchedulerFault;
    std::atomic<bool> m_quit{false};
    LoopClock m_clock{*this};
    SystemClock m_system;
};

}  // namespace ostrel
