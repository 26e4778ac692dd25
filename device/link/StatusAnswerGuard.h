#pragma once
// The status answer guard (timer 131): armed when "status" goes out, disarmed by the answer.
// When the answer is overdue its owner (the connection control) starts the link again. The
// parts of the dialogue that see the answer reach it through LinkContext::statusGuard.
#include "platform/OwnedTimer.h"

#include <functional>

namespace ostrel {

class StatusAnswerGuard {
public:
    static constexpr int kAnswerDueMs = 10000;

    StatusAnswerGuard(Scheduler& scheduler, std::function<void()> onOverdue)
        : m_timer(scheduler, timer::kStatusAnswerGuard, [this] { overdue(); }),
          m_onOverdue(std::move(onOverdue)) {}

    void arm() { m_timer.start(kAnswerDueMs); }
    // The answer came (or the link closed): nothing is overdue.
    void answered() { m_timer.stop(); }
    bool isArmed() const { return m_timer.isRunning(); }

private:
    void overdue() {
        m_timer.stop();
        if (m_onOverdue) m_onOverdue();
    }

    OwnedTimer m_timer;
    std::function<void()> m_onOverdue;
};

}  // namespace ostrel
