#pragma once
// The filters that run on every change of an edit field's text. Each takes the field's text
// (UTF-8) and caret (a character index) and gives the text to set back, the caret to put and
// whether anything changed. When characters are removed the caret goes one place left of where
// it was.
#include <string>
#include <string_view>

namespace ostrel {

struct FilterResult {
    std::string text;
    int caret = 0;
    bool changed = false;
    bool operator==(const FilterResult&) const = default;
};

// Keeps "0"-"9".
FilterResult filterDigits(std::string_view text, int caret);
// Keeps "0"-"9", "A"-"F", "a"-"f".
FilterResult filterHex(std::string_view text, int caret);
// Keeps digits; a complete four-digit code below 1000, from 2000 to 2999, or from 4000 on gets
// "1" as its first digit (an event code starts with 1 or 3), the caret staying where it was.
FilterResult filterEventCode(std::string_view text, int caret);

namespace address_flag {
inline constexpr int kIp = 1;        // digits and "."
inline constexpr int kHostName = 2;  // also letters and "-"
inline constexpr int kEmail = 4;     // also letters, "-" and "@"
}  // namespace address_flag

// Keeps what the flags allow, never the same "." "-" or "@" twice in a row. With the IP flag and
// no letter or "-" in the text, at most three dots. An unchanged text of four all-digit numbers
// (three dots, not ending in ".") has each number above 255 replaced by 255.
FilterResult filterAddress(std::string_view text, int caret, int flags);

struct RangeResult {
    long long value = 0;
    bool changed = false;
    bool operator==(const RangeResult&) const = default;
};

// Below the minimum becomes the minimum, above the maximum the maximum.
RangeResult applyRange(long long value, long long minimum, long long maximum);
// The same for a field's text on leaving it; an empty or non-numeric text is left alone. The
// caret goes to the end of the text.
FilterResult filterRange(std::string_view text, long long minimum, long long maximum);

}  // namespace ostrel
