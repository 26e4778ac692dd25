/*
 * Cleans the text of an edit field after a change and works out where the caret goes. The digit,
 * hex and event code filters run through keepOnly, which decodes the UTF-8, keeps the characters a
 * predicate accepts and hands them to finish for the caret and the changed flag. The address
 * filter makes its own selection but ends in finish too, and then caps IP numbers. The range
 * filter judges the whole text as one number. The functions share no state.
 */
#include "EditFilters.h"

#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace ostrel {
namespace {

constexpr std::size_t kEventCodeDigits = 4;
constexpr int kIpDots = 3;
constexpr unsigned kMaxIpByte = 255;

// Takes a decoded character. A negative plain char converts to a huge char32_t value and so is no
// digit.
bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isHexDigit(char32_t c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int clampCaret(int caret, std::size_t length) {
    return std::clamp(caret, 0, static_cast<int>(length));
}

std::vector<char32_t> characters(std::string_view text) {
    std::vector<char32_t> chars;
    // The loop has no step of its own: decode moves pos past each character it reads.
    for (std::size_t pos = 0; pos < text.size();) chars.push_back(utf8::decode(text, pos));
    return chars;
}

// The kept characters are all ASCII, so the result's characters are its bytes.
FilterResult finish(std::string_view original, std::string kept, int caret) {
    FilterResult result;
    result.changed = kept != original;
    const int length = static_cast<int>(utf8::length(original));
    // The caret is brought into the original text before one is taken off, so a caret of 99 in
    // "12a" counts as 3 and ends at 2.
    const int oldCaret = std::clamp(caret, 0, length);
    // The step is one place however many characters went: "1ab2" with the caret at 4 gives 3,
    // which is then capped to 2, the length of "12".
    result.caret = clampCaret(result.changed ? oldCaret - 1 : oldCaret, kept.size());
    result.text = std::move(kept);
    return result;
}

template <typename Keep>
FilterResult keepOnly(std::string_view text, int caret, Keep keep) {
    std::string kept;
    for (char32_t c : characters(text))
        if (keep(c)) kept += static_cast<char>(c);
    return finish(text, std::move(kept), caret);
}

bool needsLeadingOne(int code) {
    return code < 1000 || (code >= 2000 && code <= 2999) || code >= 4000;
}

// Dotted text split at '.', or nothing when any part holds more than digits.
std::vector<std::string_view> digitParts(std::string_view text) {
    // The parts are views into text, so they must not outlive it.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        // After the last dot the count is npos less start, which substr cuts to the end of the
        // text.
        const std::string_view part = text.substr(start, dot - start);
        if (!std::all_of(part.begin(), part.end(), [](char c) { return isDigit(c); })) return {};
        parts.push_back(part);
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

bool exceedsByte(std::string_view digits) {
    // Leading zeros go before the digits are counted, so "0255" passes and "0256" does not. A part
    // of zeros alone, or an empty one, leaves nothing to parse and value stays 0.
    const std::string_view significant =
        digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    if (significant.size() > 3) return true;
    unsigned value = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), value);
    return value > kMaxIpByte;
}

// "300.1.1.999" becomes "255.1.1.255"; anything else is returned as it is.
std::string clampIpNumbers(const std::string& text) {
    // "300.1.1." also splits into four parts, the last one empty, so a half-typed address has to
    // be turned away before the count.
    if (text.empty() || text.back() == '.') return text;
    const std::vector<std::string_view> parts = digitParts(text);
    if (parts.size() != kIpDots + 1) return text;
    std::string clamped;
    for (std::string_view part : parts) {
        if (!clamped.empty()) clamped += '.';
        clamped += exceedsByte(part) ? std::to_string(kMaxIpByte) : std::string(part);
    }
    return clamped;
}

}  // namespace

FilterResult filterDigits(std::string_view text, int caret) {
    return keepOnly(text, caret, isDigit);
}

FilterResult filterHex(std::string_view text, int caret) {
    return keepOnly(text, caret, isHexDigit);
}

FilterResult filterEventCode(std::string_view text, int caret) {
    FilterResult result = filterDigits(text, caret);
    // Codes are judged only at exactly four digits, which also keeps stoi within int. "2345"
    // becomes "1345" and "0999" becomes "1999"; the length stays the same, so the caret from
    // finish remains valid.
    if (result.text.size() != kEventCodeDigits) return result;
    const int code = std::stoi(result.text);
    if (!needsLeadingOne(code)) return result;
    result.text[0] = '1';
    result.changed = true;
    return result;
}

FilterResult filterAddress(std::string_view text, int caret, int flags) {
    const bool hostAllowed = flags & (address_flag::kHostName | address_flag::kEmail);
    const bool atAllowed = flags & address_flag::kEmail;
    auto allowed = [&](char32_t c) {
        return isDigit(c) || c == '.' || (hostAllowed && (isLetter(c) || c == '-')) ||
               (atAllowed && c == '@');
    };
    const std::vector<char32_t> chars = characters(text);
    const bool hostName = std::any_of(chars.begin(), chars.end(), [&](char32_t c) {
        return allowed(c) && (isLetter(c) || c == '-');
    });
    // A single allowed letter or "-" makes the whole text a host name, which may have more than
    // three dots. With the IP flag alone letters are not allowed, so they cannot lift the limit.
    const bool limitDots = (flags & address_flag::kIp) && !hostName;

    std::string kept;
    int dots = 0;
    for (char32_t c : chars) {
        if (!allowed(c)) continue;
        const bool punctuation = c == '.' || c == '-' || c == '@';
        // Compares with the last kept character, not the last typed one: in "1.x.2" under the IP
        // flag the "x" is dropped, the second dot then follows the first, and the result is "1.2".
        if (punctuation && !kept.empty() && kept.back() == static_cast<char>(c)) continue;
        if (c == '.' && limitDots && dots == kIpDots) continue;
        if (c == '.') ++dots;
        kept += static_cast<char>(c);
    }
    FilterResult result = finish(text, std::move(kept), caret);
    // Numbers are capped only when the selection above removed nothing.
    if (result.changed || !limitDots) return result;

    std::string clamped = clampIpNumbers(result.text);
    if (clamped == result.text) return result;
    result.text = std::move(clamped);
    result.caret = clampCaret(result.caret, result.text.size());
    result.changed = true;
    return result;
}

RangeResult applyRange(long long value, long long minimum, long long maximum) {
    if (value < minimum) return {minimum, true};
    if (value > maximum) return {maximum, true};
    return {value, false};
}

FilterResult filterRange(std::string_view text, long long minimum, long long maximum) {
    FilterResult result{std::string(text), static_cast<int>(utf8::length(text)), false};
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading "-" but no "+" or blanks, and stops at the first other character,
    // so "12a" is left alone. It also runs past the digits of a number too big for long long, so
    // such a text still reaches the range check.
    if (text.empty() || end != text.data() + text.size()) return result;
    RangeResult range;
    if (error == std::errc::result_out_of_range)  // more digits than any bound can have
        range = {text.front() == '-' ? minimum : maximum, true};
    else if (error == std::errc())
        range = applyRange(value, minimum, maximum);
    else
        return result;
    // A value within the bounds keeps its spelling: "007" is not rewritten as "7".
    if (!range.changed) return result;
    result.text = std::to_string(range.value);
    result.caret = static_cast<int>(result.text.size());
    result.changed = true;
    return result;
}

}  // namespace ostrel
