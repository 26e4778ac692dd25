/*
 * Maps posted tasks, numbered timers and descriptor readiness onto the Qt event loop. Tasks from
 * any thread enter one mutex-guarded queue, which a single queued call to runPosted() drains
 * unless a hold is in force. Timers, handlers and watches live in maps used without a lock, so
 * they belong to this object's thread. watch() arms notifiers whose slots turn readiness into
 * event codes and end in deliver(), which looks the watch up again before it calls the handler.
 */
#include "QtScheduler.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace ostrel::ui {
namespace {

// A failed query gives false, so a peek of zero bytes then counts as a closed peer.
bool isDatagramSocket(int fd) {
    int type = 0;
    socklen_t length = sizeof type;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM;
}

// A pipe or a terminal cannot be peeked: it has input unless poll sees only a hang-up.
bool hasInput(int fd) {
    // The zero timeout keeps poll from blocking. A pipe whose writer has gone but which still
    // holds data reports POLLIN with POLLHUP, so the rest is read before the close is reported.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) || !(p.revents & (POLLHUP | POLLERR));
}

}  // namespace

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() = default;

void QtScheduler::post(Task fn) {
    {
        std::lock_guard<std::mutex> lock(m_postMutex);
        m_posted.push_back(std::move(fn));
        // One queued call serves the whole queue: three posts in a row queue three tasks but only
        // one runPosted().
        if (m_runQueued) return;
        m_runQueued = true;
    }
    QMetaObject::invokeMethod(
        this, [this] { runPosted(); }, Qt::QueuedConnection);
}

void QtScheduler::runPosted() {
    for (;;) {
        Task task;
        {
            std::lock_guard<std::mutex> lock(m_postMutex);
            // The flag is cleared under the same lock that found nothing to run, so a concurrent
            // post is either seen by this loop or queues a new call; cleared later, a task could
            // be left stranded.
            if (m_hold > 0 || m_posted.empty()) {
                m_runQueued = false;
                return;
            }
            task = std::move(m_posted.front());
            m_posted.pop_front();
        }
        // Runs outside the lock, so the task may itself post, hold or release without a deadlock.
        task();
    }
}

void QtScheduler::holdPosted() {
    std::lock_guard<std::mutex> lock(m_postMutex);
    ++m_hold;
}

void QtScheduler::releasePosted() {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_postMutex);
        if (m_hold > 0) --m_hold;
        // With two nested holds the first release takes the count from 2 to 1 and wakes nothing. A
        // call that is still queued will drain the tasks itself, so no second one is added.
        if (m_hold == 0 && !m_posted.empty() && !m_runQueued) {
            m_runQueued = true;
            wake = true;
        }
    }
    if (wake)
        QMetaObject::invokeMethod(
            this, [this] { runPosted(); }, Qt::QueuedConnection);
}

void QtScheduler::setTimerHandler(int id, TimerHandler handler) {
    m_handlers[id] = std::move(handler);
}

void QtScheduler::startTimer(int id, int periodMs) {
    const auto handler = m_handlers.find(id);
    // An empty function counts as a missing handler here.
    checkTimerHasHandler(m_fault, id, handler != m_handlers.end() && handler->second);
    // Each id keeps its QTimer after a stop. Starting it again restarts the period, and the
    // handler is looked up when it fires, so it can be changed while the timer runs.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { fire(id); });
    }
    timer->start(periodMs < 0 ? 0 : periodMs);
}

void QtScheduler::stopTimer(int id) {
    auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second->stop();
}

bool QtScheduler::isRunning(int id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

void QtScheduler::fire(int id) {
    auto it = m_handlers.find(id);
    if (it == m_handlers.end()) return;
    TimerHandler handler = it->second;  // the handler may replace itself
    handler(id);
}

void QtScheduler::watch(int fd, int events, SocketHandler handler) {
    std::unique_ptr<Watch>& w = m_watches[fd];
    if (!w) w = std::make_unique<Watch>();
    w->events = events;
    w->handler = std::move(handler);
    auto ensure = [this, fd](std::unique_ptr<QSocketNotifier>& n, QSocketNotifier::Type type,
                             void (QtScheduler::*slot)(int)) {
        // Made once per descriptor and reused by later watch() calls. A new notifier starts
        // enabled, which is why all three are set explicitly below.
        if (!n) {
            n = std::make_unique<QSocketNotifier>(fd, type);
            connect(n.get(), &QSocketNotifier::activated, this,
                    [this, fd, slot] { (this->*slot)(fd); });
        }
    };
    using socket_event::kAccept, socket_event::kClose, socket_event::kConnect,
        socket_event::kOutOfBand, socket_event::kRead, socket_event::kWrite;
    ensure(w->read, QSocketNotifier::Read, &QtScheduler::onReadable);
    ensure(w->write, QSocketNotifier::Write, &QtScheduler::onWritable);
    ensure(w->error, QSocketNotifier::Exception, &QtScheduler::onException);
    // A waiting connection and a closed peer both show up as readability, and a finished connect
    // as writability, so these codes share notifiers.
    w->read->setEnabled(events & (kRead | kAccept | kClose));
    w->write->setEnabled(events & (kWrite | kConnect));
    w->error->setEnabled(events & kOutOfBand);
}

void QtScheduler::unwatch(int fd) {
    auto it = m_watches.find(fd);
    if (it == m_watches.end()) return;
    // The notifier that is delivering may be the one going away: release it later.
    for (auto* n : {&it->second->read, &it->second->write, &it->second->error}) {
        // Ownership passes from the unique_ptr to the event loop; disabling first stops further
        // activations until the deletion. The descriptor itself is not closed here.
        if (*n) {
            (*n)->setEnabled(false);
            (*n).release()->deleteLater();
        }
    }
    m_watches.erase(it);
}

void QtScheduler::onReadable(int fd) {
    auto it = m_watches.find(fd);
    if (it == m_watches.end()) return;
    const int wanted = it->second->events;
    int events = 0;
    if (wanted & socket_event::kAccept) {
        events = socket_event::kAccept;
    } else {
        char probe;
        // The peek leaves the byte for the handler and never blocks. ENOTSOCK marks a pipe or
        // terminal, which hasInput() judges instead.
        const ssize_t peek = ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        const bool isSocket = !(peek < 0 && errno == ENOTSOCK);
        // An empty datagram is a datagram, not a closed peer: it is read (and ignored).
        if (peek > 0 || (peek == 0 && isDatagramSocket(fd)) || (!isSocket && hasInput(fd))) {
            events = wanted & socket_event::kRead;
        } else if (peek == 0 || !isSocket || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // A reset connection lands here as well as an orderly close, while EAGAIN leaves
            // events at 0 and nothing is delivered.
            events = wanted & socket_event::kClose;
            // A closed peer stays readable: report the close once.
            it->second->read->setEnabled(false);
        }
    }
    if (events) deliver(fd, events);
}

void QtScheduler::onWritable(int fd) {
    auto it = m_watches.find(fd);
    if (it == m_watches.end()) return;
    Watch& w = *it->second;
    int events = 0;
    // A connect and a writable socket are each reported once; watch() arms them again.
    if (w.events & socket_event::kConnect) {
        events |= socket_event::kConnect;
        w.events &= ~socket_event::kConnect;
    }
    if (w.events & socket_event::kWrite) {
        events |= socket_event::kWrite;
        w.events &= ~socket_event::kWrite;
    }
    // Must come before the delivery: the handler may call watch() to arm the notifier again, and
    // disabling it afterwards would undo that. Left enabled, a writable socket would fire without
    // pause.
    w.write->setEnabled(false);
    if (events) deliver(fd, events);
}

void QtScheduler::onException(int fd) {
    auto it = m_watches.find(fd);
    if (it == m_watches.end()) return;
    deliver(fd, it->second->events & socket_event::kOutOfBand);
}

void QtScheduler::deliver(int fd, int events) {
    auto it = m_watches.find(fd);
    if (it == m_watches.end() || !events) return;
    // Stays 0 if the query fails, as on a pipe. Reading SO_ERROR also clears it, so the handler
    // has to take a failed connect from this argument.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    SocketHandler handler = it->second->handler;  // the handler may unwatch itself
    handler(fd, events, err);
}

}  // namespace ostrel::ui
