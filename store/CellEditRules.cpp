/*
 * Decides what the grid's cell editor may hold, from the column description and the text passed
 * in, with no state kept between calls. cellEditorSetup fixes the control, case and length for an
 * editor, filterCellText and cellAccepts judge characters, and cellEnter judges the finished text.
 * For a character the case rule must come before the acceptance test, because some kinds list only
 * capitals. Numbers go through one helper that limits them to the int range, so the bound and
 * duration checks work on values that cannot overflow.
 */
#include "CellEditRules.h"

#include "core/DateTimeFormats.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace ostrel {
namespace {

constexpr int kFirstControlAllowed = 26;  // control characters below this with char_set::kControl

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char32_t c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool isPrintable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && c != utf8::kInvalid;
}

bool oneOf(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}

// The separator's first character, or none.
char32_t firstChar(const std::string& text) {
    std::size_t pos = 0;
    // An empty separator gives kInvalid, which filterCellText drops before it asks cellAccepts.
    return text.empty() ? utf8::kInvalid : utf8::decode(text, pos);
}

bool textAccepts(int set, char32_t c) {
    if (set == 0) return true;
    if ((set & char_set::kLower) && c >= 'a' && c <= 'z') return true;
    if ((set & char_set::kUpper) && c >= 'A' && c <= 'Z') return true;
    if ((set & char_set::kDigits) && isDigit(c)) return true;
    if ((set & char_set::kPrintableAscii) && c >= 0x20 && c < 0x7F && c != '\'') return true;
    if ((set & char_set::kPrintable) && isPrintable(c) && c != '\'') return true;
    if ((set & char_set::kApostrophe) && c == '\'') return true;
    return set >= char_set::kControl && c < kFirstControlAllowed;
}

// For text, the case is forced only where the column takes letters of one case: a set of
// lower-case letters and digits turns a typed 'A' into 'a' instead of refusing it, while a set
// that also holds capitals or a printable group keeps what was typed.
CaseRule caseRuleOf(const GridColumn& column) {
    switch (column.kind) {
        case cell_kind::kHex4:
        case cell_kind::kAccountCode:
        case cell_kind::kMac:
            return CaseRule::Upper;
        case cell_kind::kText: {
            const int set = column.charSet;
            const int mixed = char_set::kPrintableAscii | char_set::kPrintable;
            if ((set & char_set::kLower) && !(set & (char_set::kUpper | mixed)))
                return CaseRule::Lower;
            if ((set & char_set::kUpper) && !(set & (char_set::kLower | mixed)))
                return CaseRule::Upper;
            return CaseRule::Keep;
        }
        default:
            return CaseRule::Keep;
    }
}

char32_t withCase(CaseRule rule, char32_t c) {
    if (rule == CaseRule::Lower && c >= 'A' && c <= 'Z') return c + ('a' - 'A');
    if (rule == CaseRule::Upper && c >= 'a' && c <= 'z') return c - ('a' - 'A');
    return c;
}

// The digits as a number, kept within the range of an int.
long long numberOf(std::string_view digits) {
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        // Limited at each digit, so a long run cannot overflow: 99999999999 gives 2147483647. Text
        // without a leading digit gives 0.
        value = std::min<long long>(value * 10 + (c - '0'), INT32_MAX);
    }
    return value;
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long long floorToStep(long long value, long long step) {
    const long long rest = value % step;
    // The remainder of a negative value is negative, so one more step is taken off to round
    // downwards: -7 with step 5 has rest -2 and gives -10. The step must be above 0.
    return rest < 0 ? value - rest - step : value - rest;
}

}  // namespace

CellSeparators cellSeparatorsOf(const DateTimeFormats& formats) {
    return CellSeparators{formats.dateSep, formats.timeSep};
}

CellEditorSetup cellEditorSetup(const GridColumn& column, std::string_view cellText) {
    CellEditorSetup setup;
    setup.caseRule = caseRuleOf(column);
    setup.maxLength = std::max(0, column.maxLength);
    if (column.kind != cell_kind::kChoice) return setup;
    setup.control = CellControl::ChoiceList;
    const int stride = column.step > 0 ? column.step : 1;
    // The upper bound is also held within the table, so an empty table gives -1 and no entries. In
    // a table of ten, minimum 2, maximum 8 and step 3 list the entries 2, 5 and 8.
    const int last = std::min(column.maximum, static_cast<int>(column.choices.size()) - 1);
    for (int i = std::max(0, column.minimum); i <= last; i += stride) {
        const std::string& entry = column.choices[static_cast<std::size_t>(i)];
        // The index counts in the shortened list, not in the table: with entries 2, 5 and 8
        // listed, a text equal to entry 5 gives 1. Of equal entries the first wins.
        if (setup.selected < 0 && entry == cellText)
            setup.selected = static_cast<int>(setup.choices.size());
        setup.choices.push_back(entry);
    }
    return setup;
}

bool cellAccepts(const GridColumn& column, char32_t c, const CellSeparators& separators) {
    switch (column.kind) {
        case cell_kind::kText:
            return textAccepts(column.charSet, c);
        case cell_kind::kNumber:
            return isDigit(c);
        case cell_kind::kDate:
            return isDigit(c) || c == firstChar(separators.date);
        case cell_kind::kTime:
            return isDigit(c) || c == firstChar(separators.time);
        case cell_kind::kHex4:
            return isHexDigit(c);
        case cell_kind::kAccountCode:
            // Small letters are missing because the case rule has already raised them; 'A' is
            // refused.
            return isDigit(c) || (c >= 'B' && c <= 'F');
        case cell_kind::kPhone:
            return isDigit(c) || oneOf(c, U"+- ()");
        case cell_kind::kAddress:
            return isDigit(c) || c == '.';
        case cell_kind::kMac:
            return isHexDigit(c) || c == ':' || c == '-';
        case cell_kind::kDuration:
            return isDigit(c) || c == ':';
        case cell_kind::kChoice:
            return false;
        default:  // kind 2 and the display-only kinds take any character
            return true;
    }
}

std::string filterCellText(const GridColumn& column, std::string_view text,
                           const CellSeparators& separators) {
    const CaseRule rule = caseRuleOf(column);
    std::string out;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = withCase(rule, utf8::decode(text, pos));
        if (c == utf8::kInvalid || !cellAccepts(column, c, separators)) continue;
        // Counts accepted characters, not bytes: in a number column with a limit of 3, "1a2345"
        // gives "123".
        if (column.maxLength > 0 && count == static_cast<std::size_t>(column.maxLength)) break;
        utf8::append(out, c);
        ++count;
    }
    return out;
}

CellEnter cellEnter(const GridColumn& column, std::string_view text) {
    if (column.kind == cell_kind::kDuration)
        return CellEnter{isValidDuration(text), std::string(text)};
    if (column.kind != cell_kind::kNumber) return CellEnter{true, std::string(text)};
    const long long typed = numberOf(text);
    long long value = typed;
    // Both bounds at 0 mean that the column has none.
    if (column.minimum != 0 || column.maximum != 0) {
        value = std::max<long long>(value, column.minimum);
        value = std::min<long long>(value, column.maximum);
    }
    if (column.step > 0) value = floorToStep(value, column.step);
    // A corrected number keeps the editor open and a second Enter commits it: with bounds 0 to 100
    // and step 5, 47 shows 45, and 45 then passes. Comparing numbers instead of text lets "045"
    // through as typed.
    if (value != typed) return CellEnter{false, std::to_string(value)};
    return CellEnter{true, std::string(text)};
}

bool isValidDuration(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(
            text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    // An empty part fails allDigits, so empty text, "5:" and "1::2" are refused. Past this line
    // there are one to three parts, which the switch relies on.
    if (parts.size() > 3 || !std::all_of(parts.begin(), parts.end(), allDigits)) return false;
    std::vector<long long> n;
    n.reserve(parts.size());
    for (std::string_view p : parts) n.push_back(numberOf(p));
    switch (parts.size()) {
        case 1:
            return n[0] <= 9999;
        case 2:
            return n[0] <= 999 && n[1] < 60;
        default:
            return n[0] <= 999 && n[1] <= 59 && n[2] < 60;
    }
}

}  // namespace ostrel
