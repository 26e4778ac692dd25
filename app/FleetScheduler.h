#pragma once
// The shared event loop as one fleet session sees it. The modules of a session use the fixed
// timer identifiers of the system (124 the relay heartbeat, 127 the read retry, ...); many
// sessions on one loop would start and stop each other's timers. Each session gets a slot, and
// its timer identifiers are moved into a range of their own: slot s uses s * kIdsPerSlot + id.
// Posted functions and socket watches go to the loop as they are (a descriptor is one
// session's already).
//
// Threads: as the loop it wraps.
#include "platform/Scheduler.h"

namespace ostrel {

class FleetScheduler final : public Scheduler {
public:
    // Above every fixed timer identifier of the system.
    static constexpr int kIdsPerSlot = 1000;

    // slot: from 1; slot 0 would share the loop's own identifiers.
    FleetScheduler(Scheduler& loop, int slot) : m_loop(loop), m_offset(slot * kIdsPerSlot) {}

    void post(Task fn) override { m_loop.post(std::move(fn)); }
    void setTimerHandler(int id, TimerHandler handler) override {
        m_loop.setTimerHandler(m_offset + id, std::move(handler));
    }
    void startTimer(int id, int periodMs) override { m_loop.startTimer(m_offset + id, periodMs); }
    void stopTimer(int id) override { m_loop.stopTimer(m_offset + id); }
    bool isRunning(int id) const override { return m_loop.isRunning(m_offset + id); }
    void watch(int fd, int events, SocketHandler handler) override {
        m_loop.watch(fd, events, std::move(handler));
    }
    void unwatch(int fd) override { m_loop.unwatch(fd); }

private:
    Scheduler& m_loop;
    int m_offset;
};

}  // namespace ostrel
