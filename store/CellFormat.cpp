/*
 * Turns a stored cell value into the text a grid shows. formatCell passes the value through
 * displayValue, which picks a conversion by the column's kind, then adds the unit and cuts last,
 * so the unit counts towards the limit. The number helpers accept a value only when the whole
 * text, apart from blanks around it, is a number. Other text is shown unchanged by the hex and
 * decimal kinds and takes the closed, error or blank form in the symbol kinds.
 */
#include "CellFormat.h"

#include "core/DateTimeFormats.h"
#include "core/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace ostrel {
namespace {

std::string symbolText(int codePoint) {
    std::string text;
    if (codePoint != 0) utf8::append(text, static_cast<char32_t>(codePoint));
    return text;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole text as a decimal integer; nullopt when it is anything else.
std::optional<long long> wholeNumber(std::string_view text) {
    text = trimmed(text);
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping before the end means trailing text, so "12.5" is no whole number; a value too large
    // for long long is refused through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> realNumber(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which the isfinite test turns away.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool numberIs(std::string_view value, long long expected) {
    const std::optional<long long> n = wholeNumber(value);
    return n && *n == expected;
}

std::string hexFour(std::string_view value) {
    const std::optional<long long> n = wholeNumber(value);
    if (!n) return std::string(value);
    char text[24];
    // Four digits are the least, not the most: 255 gives 00FF and 65536 gives 10000. The cast
    // keeps the low 32 bits, so -1 gives FFFFFFFF.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(static_cast<std::uint32_t>(*n)));
    return text;
}

std::string decimalText(std::string_view value) {
    const std::optional<double> n = realNumber(value);
    if (!n) return std::string(value);
    char text[64];
    // The limit lies just below the largest long long, so the cast cannot overflow. 12.0 prints as
    // 12 and 12.5 as 12.50.
    if (*n == std::floor(*n) && std::fabs(*n) < 9.2e18) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(*n));
    } else {
        std::snprintf(text, sizeof text, "%.02f", *n);
    }
    return text;
}

std::string displayValue(const GridColumn& column, std::string_view value,
                         const CellSymbols& symbols) {
    switch (column.kind) {
        case cell_kind::kHex4:
            return hexFour(value);
        case cell_kind::kTick: {
            const std::optional<long long> n = wholeNumber(value);
            // The empty result for 0 or unreadable text also keeps formatCell from adding the
            // unit.
            return n && *n != 0 ? symbols.ok : std::string();
        }
        case cell_kind::kOpenClose1:
            return numberIs(value, 1) ? symbols.open : symbols.close;
        case cell_kind::kOpenClose100:
            return numberIs(value, 100) ? symbols.open : symbols.close;
        case cell_kind::kOkError1:
            return numberIs(value, 1) ? symbols.ok : symbols.error;
        case cell_kind::kOkError100:
            return numberIs(value, 100) ? symbols.ok : symbols.error;
        case cell_kind::kDecimal:
            return decimalText(value);
        default:
            return std::string(value);
    }
}

// The text cut after maxChars characters (whole UTF-8 sequences).
void cutToChars(std::string& text, std::size_t maxChars) {
    // pos moves on by whole sequences, so the cut falls between characters: a limit of 2 keeps the
    // first 3 bytes of "añb".
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size(); ++count) {
        if (count == maxChars) {
            text.resize(pos);
            return;
        }
        utf8::decode(text, pos);
    }
}

}  // namespace

CellSymbols cellSymbolsOf(const Symbols& symbols) {
    return CellSymbols{symbolText(symbols.ok), symbolText(symbols.error), symbolText(symbols.open),
                       symbolText(symbols.close)};
}

std::string formatCell(const GridColumn& column, std::string_view value, const CellSymbols& symbols,
                       std::size_t maxChars) {
    std::string text = displayValue(column, value, symbols);
    if (!column.unit.empty() && !text.empty()) {
        text += ' ';
        text += column.unit;
    }
    cutToChars(text, maxChars);
    return text;
}

}  // namespace ostrel
