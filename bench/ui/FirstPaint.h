#pragma once
// For the start-up probes: when the watched window has been painted the first time (its own
// paint and its children's, done by the time a zero timer posted from the paint runs), writes
// "painted" to standard output and ends the process at once. Nothing after the first paint
// belongs to a start.
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace ostrel::bench {

class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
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
