#pragma once
// For the start-up probes: when the watched window has been painted the first time (its own
// paint and its children's, done by the time a zero timer posted from the paint runs), writes
// "painted" to standard output and ends the process at once. Nothing after the first paint
// belongs to a start.
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace ostrel::bench {

// With OSTREL_START_TRACE set, each call writes the milliseconds since the first call (the top
// of main) and the step to standard error, for finding where a start spends its time; the
// benchmark sends standard error to /dev/null.
inline void traceStep(const char* step) {
    static const bool on = std::getenv("OSTREL_START_TRACE") != nullptr;
    static const auto first = std::chrono::steady_clock::now();
    if (!on) return;
    const std::chrono::duration<double, std::milli> since =
        std::chrono::steady_clock::now() - first;
    std::fprintf(stderr, "%8.3f ms  %s\n", since.count(), step);
}

class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            traceStep("first paint event");
            QTimer::singleShot(0, [] {
                traceStep("painted");
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

}  // namespace ostrel::bench
