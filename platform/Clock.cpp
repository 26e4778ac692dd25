/*
 * Converts between CalendarTime and std::tm and reads the system's clocks. Wall time comes from
 * system_clock, is split into fields as local time or UTC and passes through fromTm; the stopwatch
 * tick comes from steady_clock, so setting the wall clock does not disturb it.
 */
#include "Clock.h"

#include <chrono>
#include <ctime>

namespace ostrel {

std::tm toTm(const CalendarTime& t) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_wday = t.dayOfWeek;
    // A negative value makes mktime work out for itself whether summer time applies.
    tm.tm_isdst = -1;
    return tm;
}

CalendarTime fromTm(const std::tm& tm, int millisecond) {
    CalendarTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = millisecond;
    t.dayOfWeek = tm.tm_wday;
    return t;
}

namespace {

CalendarTime now(bool local) {
    using namespace std::chrono;
    const auto since = system_clock::now().time_since_epoch();
    const std::time_t seconds = duration_cast<std::chrono::seconds>(since).count();
    // Seconds and milliseconds come from the same reading, so they cannot straddle a second's
    // change.
    const int ms = static_cast<int>(duration_cast<milliseconds>(since).count() % 1000);
    std::tm tm{};
    if (local)
        localtime_r(&seconds, &tm);
    else
        gmtime_r(&seconds, &tm);
    return fromTm(tm, ms);
}

}  // namespace

CalendarTime SystemClock::localNow() const {
    return now(true);
}
CalendarTime SystemClock::utcNow() const {
    return now(false);
}

std::uint64_t SystemClock::tickMs() const {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace ostrel
