#include "LoopScheduler.h"

#include <sys/stat.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace ostrel {
namespace {

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Goes through time_t so that day, month and summer time changes come out right. From
// 23:59:59.700, adding 1500 ms makes 2200 in total: 2 whole seconds and 200 ms, which is
// 00:00:01.200 on the next day.
CalendarTime addMilliseconds(const CalendarTime& start, std::int64_t ms, bool local) {
    std::tm tm = toTm(start);
    const std::int64_t totalMs = start.millisecond + ms;
    const std::time_t base = local ? std::mktime(&tm) : timegm(&tm);
    const std::time_t t = base + static_cast<std::time_t>(totalMs / 1000);
    std::tm out{};
    if (local)
        localtime_r(&t, &out);
    else
        gmtime_r(&t, &out);
    return fromTm(out, static_cast<int>(totalMs % 1000));
}

}  // namespace

LoopScheduler::LoopScheduler(Time mode) : m_mode(mode) {
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The virtual calendar starts at the real local time unless setVirtualStart() replaces it.
    m_clock.start = m_system.localNow();
    m_clock.startMs = nowMs();
}

LoopScheduler::~LoopScheduler() {
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

void LoopScheduler::post(Task fn) {
    {
        std::lock_guard<std::mutex> lock(m_postMutex);
        m_posted.push_back(std::move(fn));
    }
    // Called after the lock is released, so the woken thread does not run straight into the held
    // mutex.
    wake();
}

void LoopScheduler::wake() {
    const std::uint64_t one = 1;
    // Each write adds to the eventfd's counter, so several wakes before the next poll merge into
    // one. Should the counter be full, the failed write does no harm, because the descriptor is
    // readable already.
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

void LoopScheduler::setTimerHandler(int id, TimerHandler handler) {
    m_timerHandlers[id] = std::move(handler);
}

// Starting a timer that already runs gives it the new period and counts from now again. Its
// handler is expected to have been set with setTimerHandler() before.
void LoopScheduler::startTimer(int id, int periodMs) {
    const auto handler = m_timerHandlers.find(id);
    checkTimerHasHandler(m_fault, id, handler != m_timerHandlers.end() && handler->second);
    TimerState& t = m_timers[id];
    t.periodMs = std::max(0, periodMs);
    t.dueMs = nowMs() + t.periodMs;
    t.running = true;
}

void LoopScheduler::stopTimer(int id) {
    auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second.running = false;
}

void LoopScheduler::stopAllTimers() {
    m_timers.clear();
}

bool LoopScheduler::isRunning(int id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.running;
}

void LoopScheduler::watch(int fd, int events, SocketHandler handler) {
    struct stat st {};
    const bool socket = ::fstat(fd, &st) != 0 || S_ISSOCK(st.st_mode);
    int type = 0;
    socklen_t len = sizeof type;
    const bool datagram =
        socket && ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0 && type == SOCK_DGRAM;
    m_watches[fd] = Watch{events, std::move(handler), socket, datagram};
}

void LoopScheduler::unwatch(int fd) {
    m_watches.erase(fd);
}

std::int64_t LoopScheduler::nowMs() const {
    return m_mode == Time::Virtual ? m_virtualNow : steadyMs();
}

// From here on the virtual local time is localStart plus the virtual milliseconds that pass after
// this call. The due times of timers do not move.
void LoopScheduler::setVirtualStart(const CalendarTime& localStart) {
    m_clock.start = localStart;
    m_clock.startMs = nowMs();
}

bool LoopScheduler::runPosted() {
    bool ran = false;
    for (;;) {
        Task task;
        {
            // The lock covers only taking the task out, not running it, so a task may call post()
            // itself. What it posts still runs before this function returns.
            std::lock_guard<std::mutex> lock(m_postMutex);
            if (m_posted.empty()) break;
            task = std::move(m_posted.front());
            m_posted.pop_front();
        }
        task();
        ran = true;
    }
    return ran;
}

// Fires the earliest due timer repeatedly until none is due at upToMs. In virtual time the
// clock steps to each due time first, so handlers see the time they were due at.
bool LoopScheduler::fireDueTimers(std::int64_t upToMs) {
    bool fired = false;
    for (;;) {
        int id = 0;
        std::int64_t due = 0;
        bool found = false;
        for (const auto& [tid, t] : m_timers) {
            // Timers are searched afresh each round, because a handler may have started, stopped
            // or cleared some.
            if (t.running && t.dueMs <= upToMs && (!found || t.dueMs < due)) {
                id = tid;
                due = t.dueMs;
                found = true;
            }
        }
        if (!found) return fired;
        if (m_mode == Time::Virtual) m_virtualNow = std::max(m_virtualNow, due);
        // The next due time is set before the handler runs, so a restart or stop made by the
        // handler is not overwritten. It counts from the due time and not from now, so late ticks
        // are caught up: due at 1000 with a period of 100, a call up to 1250 fires for 1000, 1100
        // and 1200.
        TimerState& t = m_timers[id];
        // Like a window timer: the next tick is one period later; a zero period still yields.
        t.dueMs = due + std::max(1, t.periodMs);
        auto h = m_timerHandlers.find(id);
        if (h != m_timerHandlers.end() && h->second) h->second(id);
        // Work posted by the handler runs before the next timer, at the same virtual time.
        runPosted();
        fired = true;
    }
}

// Returns -1 when no timer limits the wait, which holds in virtual time too, and 0 when one is
// overdue.
int LoopScheduler::msUntilNextTimer() const {
    if (m_mode == Time::Virtual) return -1;
    std::int64_t best = -1;
    const std::int64_t now = nowMs();
    for (const auto& [id, t] : m_timers) {
        if (!t.running) continue;
        const std::int64_t wait = std::max<std::int64_t>(0, t.dueMs - now);
        if (best < 0 || wait < best) best = wait;
    }
    return static_cast<int>(best);
}

bool LoopScheduler::pollSockets(int waitMs) {
    // Kept between rounds: a round per answer of the device allocates nothing.
    std::vector<pollfd>& fds = m_pollFds;
    fds.clear();
    fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
    for (const auto& [fd, w] : m_watches) {
        short ev = 0;
        if (w.events & (socket_event::kRead | socket_event::kAccept | socket_event::kClose |
                        socket_event::kOutOfBand))
            ev |= POLLIN | POLLPRI;
        if (w.events & (socket_event::kWrite | socket_event::kConnect)) ev |= POLLOUT;
        fds.push_back(pollfd{fd, ev, 0});
    }
    const int n = ::poll(fds.data(), fds.size(), waitMs);
    if (n <= 0) return false;
    if (fds[0].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] ssize_t r = ::read(m_wakeFd, &count, sizeof count);
    }
    bool delivered = false;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        const pollfd& p = fds[i];
        if (!p.revents) continue;
        auto it = m_watches.find(p.fd);
        if (it == m_watches.end()) continue;  // unwatched by an earlier handler
        Watch& w = it->second;
        int err = 0;
        socklen_t len = sizeof err;
        if (w.socket) ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        int events = 0;
        if ((p.revents & POLLOUT) && (w.events & socket_event::kConnect)) {
            events |= socket_event::kConnect;
            w.events &= ~socket_event::kConnect;  // a connect is reported once
        }
        if ((p.revents & POLLOUT) && (w.events & socket_event::kWrite)) {
            events |= socket_event::kWrite;
            w.events &= ~socket_event::kWrite;  // re-armed by watch() after a blocked send
        }
        if (!w.socket && (p.revents & (POLLIN | POLLPRI | POLLHUP | POLLERR))) {
            // Not a socket (a serial port): readable, or gone.
            events |=
                w.events & ((p.revents & POLLIN) ? socket_event::kRead : socket_event::kClose);
        } else if (p.revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) {
            char probe;
            const ssize_t peek = ::recv(p.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            const bool listening = w.events & socket_event::kAccept;
            if (listening)
                events |= socket_event::kAccept;
            else if (peek > 0 || (peek == 0 && w.datagram) ||
                     (peek < 0 && errno == ENOTSOCK && (p.revents & POLLIN)))
                events |= w.events & socket_event::kRead;
            else if (peek == 0 || (p.revents & (POLLHUP | POLLERR)))
                events |= w.events & socket_event::kClose;
        }
        if (!events) continue;
        SocketHandler handler = w.handler;  // the handler may unwatch itself
        handler(p.fd, events, err);
        delivered = true;
    }
    return delivered;
}

// One round of the loop; returns whether a task, timer or handler ran. A negative waitMs sets no
// limit of its own.
bool LoopScheduler::processEvents(int waitMs) {
    bool ran = runPosted();
    if (m_mode == Time::Real) ran = fireDueTimers(nowMs()) || ran;
    // After something has run, the descriptors are only looked at without waiting, so the caller
    // can soon test its condition again.
    if (ran) waitMs = 0;
    if (m_mode == Time::Real) {
        const int timerWait = msUntilNextTimer();
        // The wait ends in time for the next timer: with waitMs 1000 and a timer due in 30 ms it
        // becomes 30.
        if (timerWait >= 0 && (waitMs < 0 || timerWait < waitMs)) waitMs = timerWait;
    }
    ran = pollSockets(waitMs) || ran;
    ran = runPosted() || ran;
    if (m_mode == Time::Real) ran = fireDueTimers(nowMs()) || ran;
    return ran;
}

bool LoopScheduler::runUntil(const std::function<bool()>& done, int realTimeoutMs, int pollMs) {
    const std::int64_t end = steadyMs() + realTimeoutMs;
    for (;;) {
        if (done()) return true;
        const std::int64_t left = end - steadyMs();
        if (left <= 0) return done();
        processEvents(static_cast<int>(std::min<std::int64_t>(left, pollMs)));
    }
}

void LoopScheduler::run() {
    // Cleared on entry, so only a quit() made after this point ends the loop.
    m_quit = false;
    while (!m_quit) processEvents(1000);
}

void LoopScheduler::quit() {
    m_quit = true;
    // Comes after the flag is set, so the loop wakes from poll() and finds it.
    wake();
}

void LoopScheduler::advance(std::int64_t ms) {
    // Tasks waiting already run first, so timers they start can still fall within this stretch.
    runPosted();
    const std::int64_t target = m_virtualNow + ms;
    // Handlers see their own due times: advancing from 0 by 1000 with a timer due at 300, the
    // handler reads 300, and the clock is set to 1000 afterwards.
    fireDueTimers(target);
    // The maximum keeps the clock from going back if a handler has itself advanced it past target.
    m_virtualNow = std::max(m_virtualNow, target);
    runPosted();
}

CalendarTime LoopScheduler::LoopClock::localNow() const {
    if (m_loop.m_mode == Time::Real) return m_loop.m_system.localNow();
    return addMilliseconds(start, m_loop.nowMs() - startMs, true);
}

CalendarTime LoopScheduler::LoopClock::utcNow() const {
    if (m_loop.m_mode == Time::Real) return m_loop.m_system.utcNow();
    // Virtual: the local start converted to UTC, moved on by the virtual time.
    std::tm tm = toTm(start);
    // mktime reads the fields as local time and gives the absolute second, which gmtime_r then
    // splits as UTC. The elapsed time is added in UTC, hence the false below.
    const std::time_t t = std::mktime(&tm);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return addMilliseconds(fromTm(utc, start.millisecond), m_loop.nowMs() - startMs, false);
}

std::uint64_t LoopScheduler::LoopClock::tickMs() const {
    return static_cast<std::uint64_t>(m_loop.nowMs());
}

}  // namespace ostrel
