/*
 * Keeps an optional start tick per slot, so starting a running slot restarts it and stopping it
 * makes elapsedMs give -1 again.
 */
#include "Stopwatch.h"

#include <chrono>
#include <thread>

namespace ostrel {

void Stopwatch::start(int slot) {
    if (isSlot(slot)) m_startTicks[static_cast<std::size_t>(slot)] = m_clock.tickMs();
}

std::int64_t Stopwatch::elapsedMs(int slot) const {
    if (!isSlot(slot)) return -1;
    // Emptiness marks a stopped slot, which leaves tick 0 usable as a start.
    const auto& started = m_startTicks[static_cast<std::size_t>(slot)];
    if (!started) return -1;
    return static_cast<std::int64_t>(m_clock.tickMs() - *started);
}

void Stopwatch::stop(int slot) {
    if (isSlot(slot)) m_startTicks[static_cast<std::size_t>(slot)].reset();
}

void pause(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace ostrel
