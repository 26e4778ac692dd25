#pragma once
// A window timer that belongs to the object holding it: only the holder can start or stop it,
// its handler is set once when it is made, and destroying it stops it and clears the handler,
// so shutting a module down stops its timers without a list kept elsewhere.
#include "platform/Scheduler.h"

#include <functional>

namespace ostrel {

class OwnedTimer {
public:
    OwnedTimer(Scheduler& scheduler, int id, std::function<void()> onFire)
        : m_scheduler(scheduler), m_id(id) {
        m_scheduler.setTimerHandler(m_id, [fire = std::move(onFire)](int) { fire(); });
    }
    ~OwnedTimer() {
        m_scheduler.stopTimer(m_id);
        m_scheduler.setTimerHandler(m_id, {});
    }
    OwnedTimer(const OwnedTimer&) = delete;
    OwnedTimer& operator=(const OwnedTimer&) = delete;

    // Starts or restarts it: it fires every periodMs until stopped.
    void start(int periodMs) { m_scheduler.startTimer(m_id, periodMs); }
    void stop() { m_scheduler.stopTimer(m_id); }
    bool isRunning() const { return m_scheduler.isRunning(m_id); }
    int id() const { return m_id; }

private:
    Scheduler& m_scheduler;
    int m_id;
};

}  // namespace ostrel
