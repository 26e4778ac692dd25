#pragma once
// Numbered stopwatches on the millisecond tick of a clock, and a plain pause.
#include "platform/Clock.h"

#include <array>
#include <cstdint>
#include <optional>

namespace ostrel {

class Stopwatch {
public:
    static constexpr int kSlotCount = 16;

    explicit Stopwatch(const Clock& clock) : m_clock(clock) {}

    // Slots outside 0..kSlotCount-1 are ignored (and never started).
    void start(int slot);
    // Milliseconds since start of the slot, or -1 when it is not started.
    std::int64_t elapsedMs(int slot) const;
    void stop(int slot);

private:
    static bool isSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

    const Clock& m_clock;
    std::array<std::optional<std::uint64_t>, kSlotCount> m_startTicks{};
};

// Waits `ms` milliseconds on the calling thread without handling any events.
void pause(int ms);

}  // namespace ostrel
