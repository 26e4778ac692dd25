#pragma once
// Whether two spellings of a parameter value are the same value as the device stores it, by the
// parameter's editor kind and main version: numbers with or without leading zeros, hexadecimal
// digits in either case and with or without "0x", keys in or out of the first generation's
// double quotes, periods in seconds, minutes or hours, an empty event code and "0", host names in
// either case. Anything else compares as the text it is.
#include <string_view>

namespace ostrel {

bool sameStoredValue(int kind, int mainVersion, std::string_view a, std::string_view b);

}  // namespace ostrel
