#pragma once
// Date and time texts and calendar arithmetic on CalendarTime (proleptic Gregorian calendar,
// with day counts in 100 ns units since 1601-01-01 as the exact form).
#include "platform/Clock.h"

#include <cstdint>
#include <string>

namespace ostrel {

// Units of addTime, numbered as the callers pass them.
enum class TimeUnit {
    Milliseconds = 0,
    Seconds = 1,
    Minutes = 2,
    Hours = 3,
    Days = 4,
    Weeks = 5,
    Months = 6,
    Years = 7,
};

enum class DifferenceUnit { Milliseconds, Seconds, Minutes };

// 1970-01-01 00:00:00 in 100 ns units since 1601-01-01.
inline constexpr std::int64_t kUnixEpochFileTime = 116444736000000000;
inline constexpr std::int64_t kFileTimeUnitsPerSecond = 10000000;

// "%04d-%02d-%02d %02d:%02d:%02d".
std::string dateTimeText(const CalendarTime& time);
// "%04d-%02d-%02d" when `date`, else "%02d:%02d:%02d".
std::string dateOrTimeText(const CalendarTime& time, bool date);

// The local time of a UTC time under the system's current time-zone rules.
CalendarTime utcToLocal(const CalendarTime& utc);

// 100 ns units since 1601-01-01 and back (dayOfWeek is ignored and then filled in).
std::int64_t toFileTime(const CalendarTime& time);
CalendarTime fromFileTime(std::int64_t fileTime);

// Seconds since 1970-01-01 UTC as a UTC calendar time.
CalendarTime unixSecondsToUtc(std::int64_t seconds);

// Adds `amount` (negative allowed) of `unit`. Milliseconds to weeks are exact; months and years
// are calendar steps, and a day beyond the new month's length becomes its last day.
CalendarTime addTime(const CalendarTime& time, std::int64_t amount, TimeUnit unit);

// 31, 30, or for February 29 in years divisible by 4 and else 28; 0 for a month not in 1..12.
int daysInMonth(int year, int month);

// first - second in whole units (cut towards zero).
std::int64_t timeDifference(const CalendarTime& first, const CalendarTime& second,
                            DifferenceUnit unit);

}  // namespace ostrel
