/*
 * Decides whether two differently spelled values mean the same. sameStoredValue accepts identical
 * text at once, then picks a comparison by editor kind. The helpers reduce both spellings to a
 * common form, such as a number, a count of seconds or a key without quotes, and compare those. A
 * spelling that a numeric helper cannot read equals nothing there.
 */
#include "ValueForms.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

namespace ostrel {
namespace {

// Editor kinds whose spellings differ.
constexpr int kNumber = 1;
constexpr int kHexNumber = 6;
constexpr int kAddress = 8;
constexpr int kBitMask = 23;
constexpr int kKey = 24;
constexpr int kHostOrAddress = 25;
constexpr int kHost = 26;
constexpr int kEventCode = 27;
constexpr int kPeriod = 28;
constexpr int kPort = 29;

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::size_t kKeyHexDigits = 32;

std::optional<std::int64_t> numberOf(std::string_view text, int base = 10) {
    // from_chars accepts a minus sign but no plus sign, so the plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    // The whole text must be a number: "12a" stops before its end and is refused, as is a value
    // too large for 64 bits.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::string_view withoutHexPrefix(std::string_view text) {
    // A bare "0x" is left alone, since nothing would remain after the prefix.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    return text;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// True for an empty text as well, so sameKey tests the length first.
bool isHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// "007" and "7" are the same number. If either text cannot be read the answer is false.
bool sameNumber(std::string_view a, std::string_view b, int base) {
    const auto x = numberOf(a, base);
    const auto y = numberOf(b, base);
    return x && y && *x == *y;
}

// A key: 32 hexadecimal digits in either case, with or without "0x"; a text in the first
// generation's double quotes or without them.
std::string_view keyForm(std::string_view text) {
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

bool sameKey(std::string_view a, std::string_view b) {
    const std::string_view x = withoutHexPrefix(keyForm(a));
    const std::string_view y = withoutHexPrefix(keyForm(b));
    // Checking x is enough: y can only match it if it has the same length and the same digits
    // apart from case. Other keys are compared as text, so "k" in quotes equals k without them,
    // but not K.
    if (x.size() == kKeyHexDigits && isHexDigits(x)) return equalIgnoringCase(x, y);
    return keyForm(a) == keyForm(b);
}

// A period: "Ns" seconds, "Nh" hours, a bare number minutes.
std::optional<std::int64_t> periodSeconds(std::string_view text) {
    // Without a suffix the unit is minutes, so "2" and "120s" both give 120, and "1h" and "60"
    // both give 3600.
    std::int64_t unit = kSecondsPerMinute;
    if (!text.empty() && (text.back() == 's' || text.back() == 'h')) {
        unit = text.back() == 's' ? 1 : kSecondsPerHour;
        text.remove_suffix(1);
    }
    const auto number = numberOf(text);
    if (!number) return std::nullopt;
    return *number * unit;
}

// A port: the number, after the first generation's "U" for UDP (which must stand on both).
bool samePort(std::string_view a, std::string_view b) {
    const bool udpA = !a.empty() && (a.front() == 'U' || a.front() == 'u');
    const bool udpB = !b.empty() && (b.front() == 'U' || b.front() == 'u');
    // "U80" and "80" differ although their numbers are equal.
    if (udpA != udpB) return false;
    return sameNumber(a.substr(udpA ? 1 : 0), b.substr(udpB ? 1 : 0), 10);
}

// An IPv4 address with or without leading zeros in its parts.
bool sameAddress(std::string_view a, std::string_view b) {
    for (;;) {
        const std::size_t dotA = a.find('.');
        const std::size_t dotB = b.find('.');
        // One address has run out of parts before the other, as with "10.0" and "10.0.0".
        if ((dotA == std::string_view::npos) != (dotB == std::string_view::npos)) return false;
        // Base 10 is given so that leading zeros do not matter. A part that is not a number ends
        // the comparison with false.
        if (!sameNumber(a.substr(0, dotA), b.substr(0, dotB), 10)) return false;
        if (dotA == std::string_view::npos) return true;
        a.remove_prefix(dotA + 1);
        b.remove_prefix(dotB + 1);
    }
}

bool isZeroOrEmpty(std::string_view text) {
    return text.empty() || text == "0";
}

}  // namespace

bool sameStoredValue(int kind, int mainVersion, std::string_view a, std::string_view b) {
    // Needed before the switch, because the helpers would refuse two identical texts that they
    // cannot read as numbers.
    if (a == b) return true;
    switch (kind) {
        case kNumber:
            return sameNumber(a, b, 10);
        case kHexNumber:
            return sameNumber(a, b, 16);
        case kBitMask:
            return sameNumber(withoutHexPrefix(a), withoutHexPrefix(b), 16);
        case kKey:
            return sameKey(a, b);
        case kAddress:
            return sameAddress(a, b);
        case kHostOrAddress:
        case kHost:
            // Host names are settled by the first test. The second is for numeric addresses and
            // fails on a part with letters.
            return equalIgnoringCase(a, b) || sameAddress(a, b);
        case kEventCode:
            // Identical texts have returned already, so this holds just for an empty value against
            // "0".
            return isZeroOrEmpty(a) && isZeroOrEmpty(b);
        case kPeriod: {
            const auto x = periodSeconds(a);
            const auto y = periodSeconds(b);
            return x && y && *x == *y;
        }
        case kPort:
            // The "U" prefix is understood for main version 1 only. Elsewhere a port with it is
            // not a number and matches only the same text.
            return mainVersion == 1 ? samePort(a, b) : sameNumber(a, b, 10);
        default:
            // Kinds without a rule compare as text, and the texts are known to differ here.
            return false;
    }
}

}  // namespace ostrel
