// The machine's clock: its UTC time is the C library's UTC of the same moment.
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <ctime>

namespace ostrel {
namespace {

CalendarTime libraryUtc(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fromTm(tm);
}

// The fine real-time clock (time() may read a coarser one that lags behind).
std::time_t realSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
}

CalendarTime withoutMilliseconds(CalendarTime t) {
    t.millisecond = 0;
    return t;
}

TEST(SystemClock, UtcIsTheLibrarysUtcOfTheSameSecond) {
    const SystemClock clock;
    // The second may turn between the readings: the clock's time is one of the two.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t before = realSeconds();
        const CalendarTime now = clock.utcNow();
        const std::time_t after = realSeconds();
        EXPECT_GE(now.millisecond, 0);
        EXPECT_LT(now.millisecond, 1000);
        const CalendarTime seconds = withoutMilliseconds(now);
        if (before == after) {
            EXPECT_EQ(seconds, libraryUtc(before));
            return;
        }
        EXPECT_TRUE(seconds == libraryUtc(before) || seconds == libraryUtc(after));
    }
}

}  // namespace
}  // namespace ostrel
