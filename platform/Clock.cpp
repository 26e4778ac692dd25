/*
 * Converts between CalendarTime and std::tm and reads the machine's clocks. Local time runs from
 * the system clock through localtime_r and fromTm, while UTC is worked out from the day count
 * without std::tm. Ticks come from the steady clock, so setting the wall clock does not disturb
 * them.
 */
#include "Clock.h"

#include <chrono>
#include <ctime>

namespace ostrel {

// December 2026 becomes tm_year 126 and tm_mon 11; the milliseconds are dropped, as std::tm has no
// field for them.
std::tm toTm(const CalendarTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_wday = t.dayOfWeek;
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

CalendarTime localTimeNow() {
    using namespace std::chrono;
    const auto since = system_clock::now().time_since_epoch();
    const std::time_t seconds = duration_cast<std::chrono::seconds>(since).count();
    // Taken from the same reading as the seconds, so the two cannot straddle a second's change.
    const int ms = static_cast<int>(duration_cast<milliseconds>(since).count() % 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return fromTm(tm, ms);
}

}  // namespace

CalendarTime SystemClock::localNow() const {
    return localTimeNow();
}
// UTC by calendar arithmetic: gmtime_r takes the C library's time-zone lock and consults the
// zone file on every call, and the status round asks for UTC twice.
CalendarTime SystemClock::utcNow() const {
    using namespace std::chrono;
    const auto since = floor<milliseconds>(system_clock::now());
    // Rounds down rather than toward zero, so the time since midnight stays between 0 and 24 hours
    // even before 1970.
    const auto day = floor<days>(since);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{since - day};
    CalendarTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.hour = static_cast<int>(time.hours().count());
    t.minute = static_cast<int>(time.minutes().count());
    t.second = static_cast<int>(time.seconds().count());
    t.millisecond = static_cast<int>(time.subseconds().count());
    // c_encoding counts from Sunday as 0, as dayOfWeek does.
    t.dayOfWeek = static_cast<int>(weekday{day}.c_encoding());
    return t;
}

std::uint64_t SystemClock::tickMs() const {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace ostrel
