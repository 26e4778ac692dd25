/*
 * Converts between seconds since 1970 and the clock texts the device prints and accepts. Both
 * directions work in UTC, so the time zone of the host does not shift a result.
 */
#include "sim/SimTime.h"

#include <cstdio>
#include <ctime>

namespace ostrel::sim {

namespace {

// gmtime_r fills a struct of the caller, where gmtime would share one static buffer between
// callers.
std::tm utcParts(std::int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    return parts;
}

constexpr std::int64_t kSecondsOf2000 = 946684800;

// Accepts digits only, no sign or blank, and leaves out unchanged on failure.
bool readNumber(std::string_view text, std::size_t pos, std::size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    int value = 0;
    for (std::size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

}  // namespace

std::string clockText(std::int64_t utcSeconds) {
    const std::tm p = utcParts(utcSeconds);
    char text[40];
    // The month in std::tm counts from 0 and the year from 1900, hence the additions.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d,%02d-%02d-%04d", p.tm_hour, p.tm_min, p.tm_sec,
                  p.tm_mday, p.tm_mon + 1, p.tm_year + 1900);
    return text;
}

std::string timeOfDayText(std::int64_t utcSeconds) {
    const std::tm p = utcParts(utcSeconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.tm_hour, p.tm_min, p.tm_sec);
    return text;
}

std::string machineTimeText(std::int64_t utcSeconds) {
    // Times up to the start of 2000 show as one second, which keeps the counter from going
    // negative.
    std::int64_t s = utcSeconds > kSecondsOf2000 ? utcSeconds - kSecondsOf2000 : 1;
    char text[40];
    // The day count wraps after 9999. For example, 86461 seconds after the start of 2000 give
    // "0001:00:01:01".
    std::snprintf(text, sizeof text, "%04lld:%02lld:%02lld:%02lld",
                  static_cast<long long>(s / 86400 % 10000), static_cast<long long>(s / 3600 % 24),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

std::optional<std::int64_t> parseClockPush(std::string_view a) {
    // _hh:mm:ss;dd-mm-yyyy
    if (a.size() != 20 || a[0] != '_') return std::nullopt;
    std::tm p{};
    int year = 0, month = 0;
    if (!readNumber(a, 1, 2, p.tm_hour) || !readNumber(a, 4, 2, p.tm_min) ||
        !readNumber(a, 7, 2, p.tm_sec) || !readNumber(a, 10, 2, p.tm_mday) ||
        !readNumber(a, 13, 2, month) || !readNumber(a, 16, 4, year))
        return std::nullopt;
    // Second 60 is let through for a leap second; timegm carries it into the next minute.
    if (month < 1 || month > 12 || p.tm_mday < 1 || p.tm_mday > 31 || p.tm_hour > 23 ||
        p.tm_min > 59 || p.tm_sec > 60 || year < 1970)
        return std::nullopt;
    p.tm_mon = month - 1;
    p.tm_year = year - 1900;
    // timegm reads the fields as UTC, where mktime would apply the local time zone.
    return static_cast<std::int64_t>(timegm(&p));
}

}  // namespace ostrel::sim
