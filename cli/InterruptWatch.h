#pragma once
// SIGINT and SIGTERM while a command runs: the signal is noted through a pipe that the loop
// watches, so the command stops waiting and ends its job as the window's Cancel does; the
// program then exits with 128 + the signal number (130, 143).
namespace ostrel {
class Scheduler;
}

namespace ostrel::cli {

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Watches the pipe on this loop (one loop at a time).
    void watchOn(Scheduler& loop);
    void stopWatching();

    // The signal that arrived, or 0.
    static int received();
    // "SIGINT" or "SIGTERM".
    static const char* signalName();
    // 128 + the signal, for the exit code.
    static int exitCode() { return 128 + received(); }

private:
    Scheduler* m_loop = nullptr;
};

}  // namespace ostrel::cli
