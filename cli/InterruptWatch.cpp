/*
 * Turns SIGINT and SIGTERM into a stored signal number and a byte in a pipe, which wakes the
 * Scheduler loop watching its read end. Number and pipe are process-wide: the pipe is made once,
 * is not closed here and serves later InterruptWatch objects too.
 */
#include "InterruptWatch.h"

#include "platform/Scheduler.h"

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

namespace ostrel::cli {
namespace {

// A signal handler can only reach static storage.
volatile std::sig_atomic_t g_signal = 0;
int g_pipe[2] = {-1, -1};

void onSignal(int number) {
    g_signal = number;
    const char byte = 1;
    if (g_pipe[1] >= 0) [[maybe_unused]]
        ssize_t n = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

InterruptWatch::InterruptWatch() {
    // Non-blocking, so the handler cannot hang on a full pipe and the draining read ends once it
    // is empty. Without a pipe, signals are still noted but wake no loop.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

InterruptWatch::~InterruptWatch() {
    stopWatching();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

void InterruptWatch::watchOn(Scheduler& loop) {
    stopWatching();
    if (g_pipe[0] < 0) return;
    m_loop = &loop;
    // The byte only wakes the loop; what counts is the signal number.
    loop.watch(g_pipe[0], socket_event::kRead, [](int fd, int, int) {
        char bytes[16];
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
    });
}

void InterruptWatch::stopWatching() {
    if (m_loop && g_pipe[0] >= 0) m_loop->unwatch(g_pipe[0]);
    m_loop = nullptr;
}

int InterruptWatch::received() {
    return g_signal;
}

const char* InterruptWatch::signalName() {
    return g_signal == SIGTERM ? "SIGTERM" : "SIGINT";
}

}  // namespace ostrel::cli
