/*
 * Reads the date, time and symbol settings, taking the default date order from the user's locale.
 * A sample date is formatted in that locale, and its digits show the order of day, month and year.
 */
#include "DateTimeFormats.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <ctime>

namespace ostrel {

std::string deriveDatePattern(const std::string& shortDateOf30Oct2000, const std::string& dateSep) {
    std::string pattern;
    const std::string sample = shortDateOf30Oct2000.substr(0, kMaxShortDateChars);
    // The digits 3, 1 and 2 occur once each in the sample, so "10/30/2000" with separator "/"
    // gives "%m/%d/%Y".
    for (char c : sample) {
        const char* part = c == '1' ? "%m" : c == '2' ? "%Y" : c == '3' ? "%d" : nullptr;
        if (!part) continue;
        if (!pattern.empty()) pattern += dateSep;
        pattern += part;
    }
    // Three two-character parts and two one-character separators make 8. A two-digit year, as in
    // "30.10.00", gives only "%d.%m", length 5, and so the fallback.
    return pattern.size() == 8 ? pattern : settings::kDateFormatFallback;
}

std::string localeShortDateOf30Oct2000() {
    // The locale object is used instead of setlocale() so the process's locale stays as it is.
    locale_t locale = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!locale) locale = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (!locale) return {};
    std::tm date{};
    date.tm_year = 2000 - 1900;
    date.tm_mon = 10 - 1;
    date.tm_mday = 30;
    date.tm_wday = 1;  // a Monday
    date.tm_yday = 303;
    char text[kMaxShortDateChars + 1] = {};
    const std::size_t n =
        ::strftime_l(text, sizeof text, ::nl_langinfo_l(D_FMT, locale), &date, locale);
    ::freelocale(locale);
    // A text that does not fit gives n = 0, hence an empty sample and the fallback pattern.
    return std::string(text, n);
}

DateTimeFormats readDateTimeFormats(const Settings& settings, const std::string& shortDateSample) {
    DateTimeFormats f;
    // The separator and the single patterns come first because later defaults are built from them.
    f.dateSep = settings.get(settings::kDateSep);
    f.timeSep = settings.get(settings::kTimeSep);
    f.time = settings.get(settings::kTimeFormat);
    f.date = settings.get(settings::kDateFormat, deriveDatePattern(shortDateSample, f.dateSep));
    f.dateTime = settings.get(settings::kDateTimeFormat, f.date + " " + f.time);
    return f;
}

Symbols readSymbols(const Settings& settings) {
    Symbols s;
    s.ok = settings.get(settings::kSymbolOk);
    s.error = settings.get(settings::kSymbolError);
    s.open = settings.get(settings::kSymbolOpen);
    s.close = settings.get(settings::kSymbolClose);
    s.oneEighth = settings.get(settings::kSymbolOneEighth);
    return s;
}

}  // namespace ostrel
