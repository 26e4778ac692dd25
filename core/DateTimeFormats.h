#pragma once
// The date and time patterns of gui.ini [DATE_TIME_FORMAT] and the symbol code points of
// [UNICODE], read once at start-up. The patterns are strftime patterns.
#include "core/Settings.h"

#include <string>

namespace ostrel {

struct DateTimeFormats {
    std::string dateSep = ".";
    std::string timeSep = ":";
    std::string time = "%H:%M:%S";
    std::string date = settings::kDateFormatFallback;
    std::string dateTime = "%Y.%m.%d %H:%M:%S";
};

struct Symbols {
    int ok = settings::kSymbolOk.defaultValue;
    int error = settings::kSymbolError.defaultValue;
    int open = settings::kSymbolOpen.defaultValue;
    int close = settings::kSymbolClose.defaultValue;
    int oneEighth = settings::kSymbolOneEighth.defaultValue;
};

// The longest short-date text walked by the derivation.
inline constexpr std::size_t kMaxShortDateChars = 101;

// The default Date pattern from the short-date text of 30 October 2000 (e.g. "30.10.2000"):
// '1' gives "%m", '2' "%Y", '3' "%d", each after dateSep unless first; other characters are
// skipped. A result that is not 8 characters long gives "%Y.%m.%d".
std::string deriveDatePattern(const std::string& shortDateOf30Oct2000, const std::string& dateSep);

// 30 October 2000 in the short-date format of the user's locale (LC_TIME of the environment).
std::string localeShortDateOf30Oct2000();

// Reads the patterns from gui.ini; shortDateSample is the derivation input (normally
// localeShortDateOf30Oct2000()).
DateTimeFormats readDateTimeFormats(const Settings& settings, const std::string& shortDateSample);

Symbols readSymbols(const Settings& settings);

}  // namespace ostrel
