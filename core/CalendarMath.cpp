/*
 * Calendar arithmetic on CalendarTime values, carried out through a single count of 100-nanosecond
 * units since 1601-01-01. toFileTime and fromFileTime convert between fields and count, using day
 * numbers relative to 1970 in between. Steps of fixed length and differences are plain arithmetic
 * on the count, whereas months and years work on the fields and then pass through the count to
 * renew the weekday.
 */
#include "CalendarMath.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace ostrel {
namespace {

constexpr std::int64_t kUnitsPerMs = 10000;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;
constexpr std::int64_t kMsPerWeek = 7 * kMsPerDay;
constexpr std::int64_t kUnitsPerDay = kMsPerDay * kUnitsPerMs;

// C++ division rounds toward zero, which would put dates before an epoch in the wrong era or day.
// This one rounds down: -1 by 400 gives -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), counted in 400-year eras.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before.
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // 153 is the length of five months from March (31 + 30 + 31 + 30 + 31); the formula gives the
    // days before the month without a table.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2000-03-01 the era is 5 and doe is 0, giving 730485 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil. It sets only the year, month and day; fromFileTime fills in the
// rest.
void civilFromDays(std::int64_t z, CalendarTime& out) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // The corrections take out the leap days, so that the last day of a leap year is not counted
    // into the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Needs out.month to be set already: January and February go back to the following civil year.
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

// 1970-01-01 was a Thursday.
int weekdayFromDays(std::int64_t days) {
    // The first part is the remainder from 0 to 6, also for negative days. Day 0 gives 4, Thursday
    // with Sunday as 0; day -1 gives (6 + 4) % 7 = 3.
    return static_cast<int>(floorDiv(days, 7) * -7 + days + 4) % 7;
}

const std::int64_t kDaysFrom1601To1970 = -daysFromCivil(1601, 1, 1);

// The real month length, so a calendar step never lands on a day that does not exist (such as
// February 29 of 2100, which daysInMonth counts as a leap day).
int gregorianDaysInMonth(int year, int month) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 ? (leap ? 29 : 28) : daysInMonth(year, month);
}

CalendarTime addMonths(const CalendarTime& time, std::int64_t months) {
    // Counts months from year 0 so that a step carries across years: January 2024 less one month
    // is 24287, which splits into 2023 and remainder 11, December.
    const std::int64_t total = std::int64_t{time.year} * 12 + (time.month - 1) + months;
    CalendarTime moved = time;
    moved.year = static_cast<int>(floorDiv(total, 12));
    moved.month = static_cast<int>(total - floorDiv(total, 12) * 12) + 1;
    // January 31 plus one month becomes February 28, or 29 in a leap year.
    moved.day = std::min(time.day, gregorianDaysInMonth(moved.year, moved.month));
    // The round trip recomputes dayOfWeek, which was copied from the old date.
    return fromFileTime(toFileTime(moved));
}

std::int64_t msPerUnit(TimeUnit unit) {
    switch (unit) {
        case TimeUnit::Milliseconds:
            return 1;
        case TimeUnit::Seconds:
            return kMsPerSecond;
        case TimeUnit::Minutes:
            return kMsPerMinute;
        case TimeUnit::Hours:
            return kMsPerHour;
        case TimeUnit::Days:
            return kMsPerDay;
        case TimeUnit::Weeks:
            return kMsPerWeek;
        default:
            // Months and years have no fixed length; addTime handles them before it calls this.
            return 0;
    }
}

}  // namespace

// Fixed widths with the year first make these texts sort in time order for years 0 to 9999.
std::string dateTimeText(const CalendarTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::string dateOrTimeText(const CalendarTime& t, bool date) {
    char text[48];
    if (date)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

CalendarTime utcToLocal(const CalendarTime& utc) {
    std::tm broken = toTm(utc);
    // timegm reads the fields as UTC, whereas mktime would apply the local zone.
    const std::time_t seconds = timegm(&broken);
    tzset();  // pick up a zone changed since the last call
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return utc;
    // std::tm has no milliseconds, so they are carried over from the input.
    return fromTm(local, utc.millisecond);
}

// Ignores dayOfWeek. Time fields beyond their range carry over: hour 24 is midnight of the next
// day.
std::int64_t toFileTime(const CalendarTime& t) {
    const std::int64_t days = daysFromCivil(t.year, t.month, t.day) + kDaysFrom1601To1970;
    const std::int64_t ms =
        t.hour * kMsPerHour + t.minute * kMsPerMinute + t.second * kMsPerSecond + t.millisecond;
    return days * kUnitsPerDay + ms * kUnitsPerMs;
}

CalendarTime fromFileTime(std::int64_t fileTime) {
    // Rounding down keeps the time of day positive before 1601: one millisecond before the epoch
    // is day -1 at 23:59:59.999.
    const std::int64_t days = floorDiv(fileTime, kUnitsPerDay);
    const std::int64_t ms = (fileTime - days * kUnitsPerDay) / kUnitsPerMs;
    CalendarTime out;
    civilFromDays(days - kDaysFrom1601To1970, out);
    out.hour = static_cast<int>(ms / kMsPerHour);
    out.minute = static_cast<int>(ms / kMsPerMinute % 60);
    out.second = static_cast<int>(ms / kMsPerSecond % 60);
    out.millisecond = static_cast<int>(ms % kMsPerSecond);
    out.dayOfWeek = weekdayFromDays(days - kDaysFrom1601To1970);
    return out;
}

CalendarTime unixSecondsToUtc(std::int64_t seconds) {
    return fromFileTime(seconds * kFileTimeUnitsPerSecond + kUnixEpochFileTime);
}

CalendarTime addTime(const CalendarTime& time, std::int64_t amount, TimeUnit unit) {
    if (unit == TimeUnit::Months) return addMonths(time, amount);
    // February 29 plus one year therefore becomes February 28.
    if (unit == TimeUnit::Years) return addMonths(time, amount * 12);
    return fromFileTime(toFileTime(time) + amount * msPerUnit(unit) * kUnitsPerMs);
}

int daysInMonth(int year, int month) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return year % 4 == 0 ? 29 : 28;
        default:
            return 0;
    }
}

std::int64_t timeDifference(const CalendarTime& first, const CalendarTime& second,
                            DifferenceUnit unit) {
    // Positive when first is the later one. The divisions below drop fractions toward zero, so 90
    // seconds count as 1 minute and -90 as -1.
    const std::int64_t ms = (toFileTime(first) - toFileTime(second)) / kUnitsPerMs;
    switch (unit) {
        case DifferenceUnit::Seconds:
            return ms / kMsPerSecond;
        case DifferenceUnit::Minutes:
            return ms / kMsPerMinute;
        default:
            return ms;
    }
}

}  // namespace ostrel
