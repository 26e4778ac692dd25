/*
 * Checks the calendar arithmetic against fixed dates: Unix seconds, file time, adding units, month
 * lengths, differences and the shift from UTC to local time. Values are built with at() and
 * compared through expectSameTime(), which leaves out the week day, so separate lines check that
 * field. The local time tests depend on process state, the TZ variable, which their fixture sets
 * before each test and restores after it.
 */
#include "core/CalendarMath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace ostrel;

CalendarTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    CalendarTime t;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s;
    t.millisecond = ms;
    return t;
}

// Compares the calendar fields, not the week day.
void expectSameTime(const CalendarTime& actual, const CalendarTime& expected,
                    const std::string& what) {
    // The text stops at whole seconds, so a wrong millisecond would pass without the second check.
    EXPECT_EQ(dateTimeText(actual), dateTimeText(expected)) << what;
    EXPECT_EQ(actual.millisecond, expected.millisecond) << what;
}

TEST(CalendarMathTest, Texts) {
    const CalendarTime t = at(2024, 3, 7, 9, 5, 1);
    EXPECT_EQ(dateTimeText(t), "2024-03-07 09:05:01");
    EXPECT_EQ(dateOrTimeText(t, true), "2024-03-07");
    EXPECT_EQ(dateOrTimeText(t, false), "09:05:01");
    EXPECT_EQ(dateTimeText(at(987, 1, 1)), "0987-01-01 00:00:00");
}

TEST(CalendarMathTest, UnixSecondsToUtc) {
    struct Case {
        std::int64_t seconds;
        CalendarTime expected;
        int dayOfWeek;
    };
    // Week days count from Sunday as 0. Negative counts must round down: -1 is day -1 plus 86399
    // seconds, while division towards zero would land on January 1, 1970. The last case is exactly
    // 134774 days before that Thursday; 134774 leaves 3 when divided by 7, and 4 - 3 gives Monday,
    // 1.
    const Case cases[] = {
        {0, at(1970, 1, 1), 4},           // a Thursday
        {951782400, at(2000, 2, 29), 2},  // leap day of a century leap year
        {1709251199, at(2024, 2, 29, 23, 59, 59), 4},
        {4107542400, at(2100, 3, 1), 1},  // 2100 has no February 29
        {-1, at(1969, 12, 31, 23, 59, 59), 3},
        {-11644473600, at(1601, 1, 1), 1},
    };
    for (const Case& c : cases) {
        const CalendarTime t = unixSecondsToUtc(c.seconds);
        expectSameTime(t, c.expected, std::to_string(c.seconds));
        EXPECT_EQ(t.dayOfWeek, c.dayOfWeek) << c.seconds;
    }
}

TEST(CalendarMathTest, FileTimeRoundTrip) {
    const CalendarTime t = at(2023, 12, 31, 23, 59, 59, 999);
    // Pins the offset itself: the round trip alone would still pass if both directions shared one
    // wrong offset.
    EXPECT_EQ(toFileTime(at(1970, 1, 1)), kUnixEpochFileTime);
    expectSameTime(fromFileTime(toFileTime(t)), t, "round trip");
}

TEST(CalendarMathTest, AddTime) {
    struct Case {
        const char* what;
        CalendarTime start;
        std::int64_t amount;
        TimeUnit unit;
        CalendarTime expected;
    };
    // Lies half a second before February, so adding 500 ms carries through seconds, minutes, hours
    // and day into the month.
    const CalendarTime base = at(2024, 1, 31, 23, 59, 59, 500);
    // Month and year steps pick the target month first, then cut the day to its length: May 31,
    // 2024 plus 25 months is June 2026, where 31 becomes 30. Going back 13 months from January
    // 2024 crosses two year ends, to December 2022.
    const Case cases[] = {
        {"+1 month from Jan 31 of a leap year", at(2024, 1, 31), 1, TimeUnit::Months,
         at(2024, 2, 29)},
        {"-1 month from Mar 31", at(2023, 3, 31), -1, TimeUnit::Months, at(2023, 2, 28)},
        {"-1 month from Mar 31, leap year", at(2024, 3, 31), -1, TimeUnit::Months, at(2024, 2, 29)},
        {"+1 month wraps the year", at(2023, 12, 15), 1, TimeUnit::Months, at(2024, 1, 15)},
        {"-13 months", at(2024, 1, 10), -13, TimeUnit::Months, at(2022, 12, 10)},
        {"+25 months", at(2024, 5, 31, 8), 25, TimeUnit::Months, at(2026, 6, 30, 8)},
        {"+1 month into Feb 2100", at(2100, 1, 31), 1, TimeUnit::Months, at(2100, 2, 28)},
        {"+1 year from a leap day", at(2024, 2, 29), 1, TimeUnit::Years, at(2025, 2, 28)},
        {"-4 years", at(2024, 2, 29), -4, TimeUnit::Years, at(2020, 2, 29)},
        {"+500 ms", base, 500, TimeUnit::Milliseconds, at(2024, 2, 1)},
        {"+1 s", base, 1, TimeUnit::Seconds, at(2024, 2, 1, 0, 0, 0, 500)},
        {"-60 minutes", base, -60, TimeUnit::Minutes, at(2024, 1, 31, 22, 59, 59, 500)},
        {"+24 hours", at(2024, 2, 28, 12), 24, TimeUnit::Hours, at(2024, 2, 29, 12)},
        {"+1 day past a leap day", at(2024, 2, 29), 1, TimeUnit::Days, at(2024, 3, 1)},
        {"-1 day over the year", at(2024, 1, 1), -1, TimeUnit::Days, at(2023, 12, 31)},
        {"+2 weeks", at(2024, 12, 25), 2, TimeUnit::Weeks, at(2025, 1, 8)},
    };
    for (const Case& c : cases)
        expectSameTime(addTime(c.start, c.amount, c.unit), c.expected, c.what);
    EXPECT_EQ(addTime(at(2024, 2, 28), 1, TimeUnit::Days).dayOfWeek, 4);  // Thursday
}

TEST(CalendarMathTest, DaysInMonth) {
    const int longMonths[] = {1, 3, 5, 7, 8, 10, 12};
    for (int m : longMonths) EXPECT_EQ(daysInMonth(2023, m), 31) << m;
    for (int m : {4, 6, 9, 11}) EXPECT_EQ(daysInMonth(2023, m), 30) << m;
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2023, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2100, 2), 29);  // every fourth year counts as a leap year
    EXPECT_EQ(daysInMonth(2023, 13), 0);
}

TEST(CalendarMathTest, Differences) {
    const CalendarTime later = at(2024, 3, 1, 0, 0, 1, 250);
    const CalendarTime earlier = at(2024, 2, 28, 23, 59, 0, 0);
    // One day leads to February 29, 23:59:00, and 61.25 s more to the later time. That is 1441
    // minutes and 1.25 s; the swapped call expects -1441, so the rest is dropped towards zero,
    // where rounding down would give -1442.
    const std::int64_t ms = (24 * 3600 + 61) * 1000LL + 250;  // across a leap day
    EXPECT_EQ(timeDifference(later, earlier, DifferenceUnit::Milliseconds), ms);
    EXPECT_EQ(timeDifference(later, earlier, DifferenceUnit::Seconds), ms / 1000);
    EXPECT_EQ(timeDifference(later, earlier, DifferenceUnit::Minutes), 1441);
    EXPECT_EQ(timeDifference(earlier, later, DifferenceUnit::Minutes), -1441);
    EXPECT_EQ(timeDifference(earlier, earlier, DifferenceUnit::Seconds), 0);
}

// Runs with a fixed time zone and puts the caller's back afterwards.
class UtcToLocalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied because setenv() may invalidate the pointer. An empty optional means TZ was
        // unset, which differs from set but empty.
        if (const char* tz = std::getenv("TZ")) m_saved = tz;
        // In this POSIX form -1 means one hour ahead of UTC. Summer time runs from the last Sunday
        // of March to the last Sunday of October.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

TEST_F(UtcToLocalTest, FollowsTheZoneRulesOfTheDate) {
    expectSameTime(utcToLocal(at(2024, 1, 15, 12, 0, 0, 42)), at(2024, 1, 15, 13, 0, 0, 42),
                   "winter");
    expectSameTime(utcToLocal(at(2024, 7, 1, 12)), at(2024, 7, 1, 14), "summer");
    expectSameTime(utcToLocal(at(2024, 12, 31, 23, 30)), at(2025, 1, 1, 0, 30), "new year");
    // 01:00 UTC is 02:00 standard time on the last Sunday of March, the very moment the clock
    // jumps to 03:00.
    expectSameTime(utcToLocal(at(2024, 3, 31, 1, 0)), at(2024, 3, 31, 3, 0), "switch to summer");
    EXPECT_EQ(utcToLocal(at(2024, 12, 31, 23, 30)).dayOfWeek, 3);  // Wednesday
}

}  // namespace
