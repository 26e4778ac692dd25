#pragma once
// Small readers for the status texts of the device: labelled lines, values at offsets,
// numbers and the device's time value. Each gives "no value" (nullopt) for input too short or
// too long for what it reads; none reads outside its text.
#include "platform/Clock.h"

#include <optional>
#include <string_view>

namespace ostrel {

// Digits a number of the status texts may have; longer ones are no value.
inline constexpr std::size_t kMaxNumberDigits = 9;
inline constexpr std::size_t kMaxSecondsDigits = 12;

// The text from the label to the next "\r\n" (or the end), label included.
std::optional<std::string_view> labelledLine(std::string_view text, std::string_view label);
// The line from its character at `offset` (0-based), at most `length` characters; no value
// when the line does not reach the offset.
std::optional<std::string_view> fromOffset(std::string_view line, std::size_t offset,
                                           std::size_t length = std::string_view::npos);
// The line from `skip` characters after its first ':'.
std::optional<std::string_view> afterColon(std::string_view line, std::size_t skip);
// The decimal number at the start of the text (digits only, up to maxDigits).
std::optional<long long> leadingNumber(std::string_view text,
                                       std::size_t maxDigits = kMaxNumberDigits);
// The whole text as a decimal number (digits only, up to maxDigits).
std::optional<long long> wholeNumber(std::string_view text,
                                     std::size_t maxDigits = kMaxNumberDigits);
std::string_view trimmed(std::string_view text);

// The device's time value "hh:mm:ss,dd-mm-yyyy": at least 19 characters with ',' as the ninth;
// the other separators may be any character. No value for a shorter text, a missing comma, a
// field that is not two (four) digits or a date that does not exist.
std::optional<CalendarTime> parseDeviceTime(std::string_view value);
// True when the two times are at most `seconds` apart.
bool withinSeconds(const CalendarTime& a, const CalendarTime& b, int seconds);

}  // namespace ostrel
