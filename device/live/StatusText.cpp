/*
 * Cuts the device's status texts into views and turns their digits into numbers and times. A
 * caller narrows the text in steps, say from a labelled line to the part after its colon and then
 * to a number. The views point into the caller's text, so they are valid only while that text
 * lives.
 */
#include "StatusText.h"

#include "core/CalendarMath.h"

#include <cstdlib>

namespace ostrel {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<std::string_view> labelledLine(std::string_view text, std::string_view label) {
    // The first occurrence counts, wherever it stands in a line.
    const std::size_t at = text.find(label);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t end = text.find("\r\n", at);
    return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

std::optional<std::string_view> fromOffset(std::string_view line, std::size_t offset,
                                           std::size_t length) {
    // An offset equal to the size is refused too. Past the size, substr would throw.
    if (offset >= line.size()) return std::nullopt;
    return line.substr(offset, length);
}

std::optional<std::string_view> afterColon(std::string_view line, std::size_t skip) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // skip counts from the colon itself: for "A: 5", skip 2 gives "5".
    return fromOffset(line, colon + skip);
}

std::optional<long long> leadingNumber(std::string_view text, std::size_t maxDigits) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) ++n;
    // A run that is too long is refused whole, never cut: with maxDigits 2, "12ab" gives 12 but
    // "123" gives nothing.
    if (n == 0 || n > maxDigits) return std::nullopt;
    long long value = 0;
    for (std::size_t i = 0; i < n; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

std::optional<long long> wholeNumber(std::string_view text, std::size_t maxDigits) {
    // An empty text passes this loop; leadingNumber then refuses it.
    for (char c : text)
        if (!isDigit(c)) return std::nullopt;
    return leadingNumber(text, maxDigits);
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::optional<CalendarTime> parseDeviceTime(std::string_view value) {
    constexpr std::size_t kTimeValueLength = 19;
    // The size test comes first so that value[8] exists. Characters after the nineteenth are
    // ignored.
    if (value.size() < kTimeValueLength || value[8] != ',') return std::nullopt;
    const auto hour = digitsAt(value, 0, 2);
    const auto minute = digitsAt(value, 3, 2);
    const auto second = digitsAt(value, 6, 2);
    const auto day = digitsAt(value, 9, 2);
    const auto month = digitsAt(value, 12, 2);
    const auto year = digitsAt(value, 15, 4);
    if (!hour || !minute || !second || !day || !month || !year) return std::nullopt;
    // The month is checked before daysInMonth is asked about it.
    if (*hour > 23 || *minute > 59 || *second > 59 || *month < 1 || *month > 12 || *day < 1 ||
        *day > daysInMonth(*year, *month))
        return std::nullopt;
    CalendarTime t;
    t.year = *year;
    t.month = *month;
    t.day = *day;
    t.hour = *hour;
    t.minute = *minute;
    t.second = *second;
    return t;
}

bool withinSeconds(const CalendarTime& a, const CalendarTime& b, int seconds) {
    return std::llabs(timeDifference(a, b, DifferenceUnit::Seconds)) <= seconds;
}

}  // namespace ostrel
