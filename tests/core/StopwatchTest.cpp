/*
 * Drives the stopwatch with a hand-set clock and checks that its slots count separately, with -1
 * standing for a slot that is not running.
 */
#include "core/Stopwatch.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

// Time advances just when a test adds to tick, so the expected durations are exact and no test has
// to wait.
class ManualClock final : public Clock {
public:
    std::uint64_t tick = 1000;
    CalendarTime localNow() const override { return {}; }
    CalendarTime utcNow() const override { return {}; }
    std::uint64_t tickMs() const override { return tick; }
};

TEST(StopwatchTest, SlotsRunIndependently) {
    ManualClock clock;
    Stopwatch watch(clock);
    EXPECT_EQ(watch.elapsedMs(0), -1);

    watch.start(0);
    clock.tick += 250;
    watch.start(3);
    clock.tick += 100;
    // Slot 0 has seen both steps, 250 + 100 = 350, while slot 3 was started between them and has
    // seen 100.
    EXPECT_EQ(watch.elapsedMs(0), 350);
    EXPECT_EQ(watch.elapsedMs(3), 100);
    EXPECT_EQ(watch.elapsedMs(1), -1);

    watch.start(0);  // restarting counts from now
    EXPECT_EQ(watch.elapsedMs(0), 0);

    watch.stop(3);
    EXPECT_EQ(watch.elapsedMs(3), -1);
    EXPECT_EQ(watch.elapsedMs(0), 0);
}

TEST(StopwatchTest, SlotsOutsideTheTableAreNeverStarted) {
    ManualClock clock;
    Stopwatch watch(clock);
    for (int slot : {-1, Stopwatch::kSlotCount, 1000}) {
        watch.start(slot);
        EXPECT_EQ(watch.elapsedMs(slot), -1) << slot;
        watch.stop(slot);
    }
    watch.start(Stopwatch::kSlotCount - 1);
    EXPECT_EQ(watch.elapsedMs(Stopwatch::kSlotCount - 1), 0);
}

}  // namespace
