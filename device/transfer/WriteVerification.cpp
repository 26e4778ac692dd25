/*
 * Compares the values a write was to leave on the device with those read back. checkWrite pairs
 * the rows by section and parameter, works out the expected value and passes both texts to
 * sameDeviceValue, which picks a comparison by editor kind. The helpers work on string views and
 * compare digits as text, so no value is converted to an integer and long ones cannot overflow.
 * Nothing is kept between calls.
 */
#include "WriteVerification.h"

#include "store/ParameterEdit.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace ostrel {
namespace {

// The cast matters: the ctype functions are undefined for negative values, which a plain char
// above 0x7F can have.
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Strips one surrounding pair at most; the size check keeps a lone quote from counting as both
// ends.
std::string_view withoutQuotes(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

bool hasHexPrefix(std::string_view value) {
    return value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
}

// Leading zeros do not count; nothing but digits (an optional sign) is a number.
std::optional<std::pair<bool, std::string_view>> decimalDigits(std::string_view value) {
    bool negative = false;
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    // A lone sign is empty by now and is no number, just like an empty text.
    if (value.empty()) return std::nullopt;
    for (char c : value)
        if (!isDigit(c)) return std::nullopt;
    while (value.size() > 1 && value.front() == '0') value.remove_prefix(1);
    // Zero has no sign, so "-0" equals "0", while "-007" becomes (true, "7").
    if (value == "0") negative = false;
    return std::make_pair(negative, value);
}

bool sameNumber(std::string_view a, std::string_view b) {
    const auto x = decimalDigits(a);
    const auto y = decimalDigits(b);
    // Two texts that are not numbers are not equal here, even when identical; callers that accept
    // identical texts test for that first.
    return x && y && *x == *y;
}

// The digits of a hexadecimal value, after an optional "0x", without leading zeros.
std::optional<std::string_view> hexDigits(std::string_view value) {
    if (hasHexPrefix(value)) value.remove_prefix(2);
    if (value.empty()) return std::nullopt;
    for (char c : value)
        if (!isHexDigit(c)) return std::nullopt;
    while (value.size() > 1 && value.front() == '0') value.remove_prefix(1);
    return value;
}

// The prefix is optional on either side: "0x0A" and "a" both reduce to one digit and match.
// sameKey is stricter.
bool sameHexNumber(std::string_view a, std::string_view b) {
    const auto x = hexDigits(a);
    const auto y = hexDigits(b);
    return x && y && equalIgnoringCase(*x, *y);
}

// A key: the same text (quotes aside), or the same hexadecimal key whatever the case of its
// digits and "0x"; a "0x" key and one without are different keys.
bool sameKey(std::string_view a, std::string_view b) {
    a = withoutQuotes(a);
    b = withoutQuotes(b);
    if (a == b) return true;
    if (hasHexPrefix(a) != hasHexPrefix(b)) return false;
    const std::string_view da = hasHexPrefix(a) ? a.substr(2) : a;
    const std::string_view db = hasHexPrefix(b) ? b.substr(2) : b;
    for (std::string_view d : {da, db})
        for (char c : d)
            if (!isHexDigit(c)) return false;
    // Leading zeros count in a key: "0x0aF" matches "0X0AF", but "0AF" does not match "AF". Two
    // bare prefixes that differ in case have no digits and do not match.
    return !da.empty() && equalIgnoringCase(da, db);
}

// A port: the "U" of UDP must be on both sides, the numbers equal.
bool samePort(std::string_view a, std::string_view b) {
    const auto udp = [](std::string_view& v) {
        const bool flagged = !v.empty() && (v.front() == 'U' || v.front() == 'u');
        if (flagged) v.remove_prefix(1);
        return flagged;
    };
    // The lambda also strips the flag from the view it is given, so the comparison below sees just
    // the number. "U5000" and "u05000" match; "U5000" and "5000" fail here.
    if (udp(a) != udp(b)) return false;
    return a == b || sameNumber(a, b);
}

// A time: the same unit ("s", "h" or none for minutes), the same number.
bool samePeriod(std::string_view a, std::string_view b) {
    const auto unit = [](std::string_view& v) -> char {
        if (v.empty()) return 'm';
        const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(v.back())));
        if (last != 's' && last != 'h') return 'm';
        v.remove_suffix(1);
        return last;
    };
    // Units are compared, not converted: "90S" matches "090s", but "60s" does not match "1". As
    // with ports, the call removes the unit letter from both views.
    if (unit(a) != unit(b)) return false;
    return a == b || sameNumber(a, b);
}

}  // namespace

std::string expectedDeviceValue(const WriteRow& row) {
    return removesParameter(row) ? row.defaultValue : valueToWrite(row);
}

bool sameDeviceValue(std::string_view sent, std::string_view found, int editorKind) {
    // Identical texts match for every kind, including two empty ones, which the number comparisons
    // would refuse.
    if (sent == found) return true;
    switch (editorKind) {
        case editor_kind::kNumber:
        case editor_kind::kCheck:
        case editor_kind::kEventCode:
            return sameNumber(sent, found);
        case editor_kind::kHexCode:
        case editor_kind::kBitMask:
            return sameHexNumber(sent, found);
        case editor_kind::kKey:
            return sameKey(sent, found);
        case editor_kind::kPort:
            return samePort(sent, found);
        case editor_kind::kPeriod:
            return samePeriod(sent, found);
        default:
            return withoutQuotes(sent) == withoutQuotes(found);
    }
}

WriteCheck checkWrite(const std::vector<WriteRow>& written,
                      const std::vector<ReadBackRow>& readBack) {
    // The keys are views into the strings of readBack and the values point at its rows, so
    // readBack must stay unchanged while the map is used. emplace keeps the first of two rows with
    // the same section and parameter.
    std::map<std::pair<std::string_view, std::string_view>, const ReadBackRow*> byName;
    for (const ReadBackRow& row : readBack)
        byName.emplace(std::pair{std::string_view(row.section), std::string_view(row.parameter)},
                       &row);
    WriteCheck check;
    for (const WriteRow& row : written) {
        ++check.checked;
        // For a removed parameter this is its default: an empty value with default "5000" expects
        // "5000" back.
        const std::string sent = expectedDeviceValue(row);
        const auto at = byName.find({row.section, row.parameter});
        if (at == byName.end()) {
            // The display name comes from the read-back row, so it stays empty here. The row has
            // already been counted as checked.
            check.mismatches.push_back({row.section, row.parameter, {}, sent, {}, true});
            continue;
        }
        const ReadBackRow& found = *at->second;
        if (!sameDeviceValue(sent, found.found, found.editorKind))
            check.mismatches.push_back(
                {row.section, row.parameter, found.name, sent, found.found, false});
    }
    return check;
}

}  // namespace ostrel
