#pragma once
// Time texts of the simulated device. Times are seconds since 1970-01-01 00:00:00 UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::sim {

// What an unset device clock shows: 2000-01-01 00:00:00.
inline constexpr std::int64_t kUnsetClockSeconds = 946684800;

// "hh:mm:ss,dd-mm-yyyy" (the ninth character is the comma the tool looks for).
std::string clockText(std::int64_t utcSeconds);
// "hh:mm:ss".
std::string timeOfDayText(std::int64_t utcSeconds);
// The device's running time counter, "dddd:hh:mm:ss" counted from 2000-01-01.
std::string machineTimeText(std::int64_t utcSeconds);
// The argument of a clock push, "_hh:mm:ss;dd-mm-yyyy"; nullopt when it is not one.
std::optional<std::int64_t> parseClockPush(std::string_view argument);

}  // namespace ostrel::sim
