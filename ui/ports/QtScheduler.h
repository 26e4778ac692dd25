#pragma once
// The event loop port on Qt's event loop: one QTimer per window timer id, queued invocations for
// posted functions and QSocketNotifiers for socket readiness, delivered as the socket event
// codes the socket code expects. Posted functions may be held back while the core waits for a
// modal answer, so a reply handler is never re-entered from a nested event loop.
#include "platform/Scheduler.h"
#include "platform/SchedulerFault.h"

#include <QObject>

#include <deque>
#include <map>
#include <memory>
#include <mutex>

class QTimer;
class QSocketNotifier;

namespace ostrel::ui {

class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    void post(Task fn) override;
    void setTimerHandler(int id, TimerHandler handler) override;
    void startTimer(int id, int periodMs) override;
    void stopTimer(int id) override;
    bool isRunning(int id) const override;
    void watch(int fd, int events, SocketHandler handler) override;
    void unwatch(int fd) override;

    // While held (the calls nest), posted functions wait; they run in order on release.
    void holdPosted();
    void releasePosted();

    // Runs the posted functions that are due now (tests that do not spin an event loop).
    void runPosted();

    // Where faults in the use of this scheduler go (see SchedulerFault.h); default: abort.
    void setFaultReporter(SchedulerFaultReporter report) { m_fault = std::move(report); }

private:
    struct Watch {
        int events = 0;
        SocketHandler handler;
        std::unique_ptr<QSocketNotifier> read, write, error;
    };

    void fire(int id);
    void onReadable(int fd);
    void onWritable(int fd);
    void onException(int fd);
    void deliver(int fd, int events);

    std::map<int, QTimer*> m_timers;
    std::map<int, TimerHandler> m_handlers;
    std::map<int, std::unique_ptr<Watch>> m_watches;
    std::mutex m_postMutex;
    std::deque<Task> m_posted;
    int m_hold = 0;
    bool m_runQueued = false;
    SchedulerFaultReporter m_fault = abortOnSchedulerFault;
};

// Holds posted functions for as long as it lives.
class PostedHold {
public:
    explicit PostedHold(QtScheduler* scheduler) : m_scheduler(scheduler) {
        if (m_scheduler) m_scheduler->holdPosted();
    }
    ~PostedHold() {
        if (m_scheduler) m_scheduler->releasePosted();
    }
    PostedHold(const PostedHold&) = delete;
    PostedHold& operator=(const PostedHold&) = delete;

private:
    QtScheduler* m_scheduler;
};

}  // namespace ostrel::ui
