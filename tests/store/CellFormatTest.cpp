// The display text of a cell by its column's kind.
#include "core/DateTimeFormats.h"
#include "store/CellFormat.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Kind and unit are the only fields set; the rest keep GridColumn's defaults, and the empty
// default unit adds no suffix to the expected text.
GridColumn columnOf(int kind, std::string unit = {}) {
    GridColumn c;
    c.kind = kind;
    c.unit = std::move(unit);
    return c;
}

TEST(CellFormat, EveryKind) {
    const CellSymbols symbols = cellSymbolsOf(Symbols{});
    const std::string ok = "\u2714", error = "\u2716", open = "\u25B2", close = "\u25BC";
    struct Case {
        int kind;
        const char* value;
        std::string shown;
    };
    // kHex4 pads to four digits but does not cut: 26 is 0x1A and gives 001A, while 70000 is
    // 0x11170 and keeps its fifth digit. Text that is no number comes back unchanged. kTick
    // accepts 7 as well as 1, but 100 under kOpenClose1 counts as closed. kDecimal rounds to two
    // places and drops a zero fraction.
    const Case cases[] = {
        {cell_kind::kText, "it's -- \"x\"", "it's -- \"x\""},
        {cell_kind::kNumber, "42", "42"},
        {cell_kind::kDateTime, "2024.01.02 03:04:05", "2024.01.02 03:04:05"},
        {cell_kind::kHex4, "26", "001A"},
        {cell_kind::kHex4, "65535", "FFFF"},
        {cell_kind::kHex4, "70000", "11170"},
        {cell_kind::kHex4, "", ""},
        {cell_kind::kHex4, "abc", "abc"},
        {cell_kind::kAccountCode, "12BF", "12BF"},
        {cell_kind::kTick, "1", ok},
        {cell_kind::kTick, "7", ok},
        {cell_kind::kTick, "0", ""},
        {cell_kind::kTick, "", ""},
        {cell_kind::kOpenClose1, "1", open},
        {cell_kind::kOpenClose1, "0", close},
        {cell_kind::kOpenClose1, "100", close},
        {cell_kind::kOpenClose100, "100", open},
        {cell_kind::kOpenClose100, "1", close},
        {cell_kind::kOkError1, "1", ok},
        {cell_kind::kOkError1, "", error},
        {cell_kind::kOkError100, "100", ok},
        {cell_kind::kOkError100, "99", error},
        {cell_kind::kDecimal, "12", "12"},
        {cell_kind::kDecimal, "12.0", "12"},
        {cell_kind::kDecimal, "-3", "-3"},
        {cell_kind::kDecimal, "3.14159", "3.14"},
        {cell_kind::kDecimal, "0.005", "0.01"},
        {cell_kind::kDecimal, "n/a", "n/a"},
        {cell_kind::kDuration, "1:30", "1:30"},
        {cell_kind::kChoice, "center", "center"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.value);
        EXPECT_EQ(formatCell(columnOf(c.kind), c.value, symbols), c.shown);
    }
}

TEST(CellFormat, UnitFollowsAfterABlankWhenThereIsAValue) {
    const CellSymbols symbols = cellSymbolsOf(Symbols{});
    EXPECT_EQ(formatCell(columnOf(cell_kind::kNumber, "ms"), "250", symbols), "250 ms");
    // Rounding comes before the unit: 12.345 becomes 12.35, then the blank and V follow. The empty
    // value below gets no lone unit.
    EXPECT_EQ(formatCell(columnOf(cell_kind::kDecimal, "V"), "12.345", symbols), "12.35 V");
    EXPECT_EQ(formatCell(columnOf(cell_kind::kNumber, "ms"), "", symbols), "");
}

TEST(CellFormat, SymbolsComeFromGuiIniAndBadCodePointsStayHarmless) {
    Symbols custom;
    custom.ok = 'Y';
    custom.error = 0;         // nothing
    custom.open = -5;         // not a character
    custom.close = 0x110000;  // beyond Unicode
    // The conversion turns 0 into an empty string and replaces -5 and 0x110000 by U+FFFD; the last
    // valid code point is 0x10FFFF.
    const CellSymbols symbols = cellSymbolsOf(custom);
    EXPECT_EQ(formatCell(columnOf(cell_kind::kTick), "1", symbols), "Y");
    EXPECT_EQ(formatCell(columnOf(cell_kind::kOkError1), "0", symbols), "");
    EXPECT_EQ(formatCell(columnOf(cell_kind::kOpenClose1), "1", symbols), "\uFFFD");
    EXPECT_EQ(formatCell(columnOf(cell_kind::kOpenClose1), "0", symbols), "\uFFFD");
}

TEST(CellFormat, CutAtTheLimitOnWholeCharacters) {
    const CellSymbols symbols = cellSymbolsOf(Symbols{});
    // Each x is one byte, so size() equals the character count; the text must stay longer than
    // kMaxCellChars to be cut at all.
    const std::string value(1500, 'x');
    EXPECT_EQ(formatCell(columnOf(cell_kind::kText), value, symbols).size(), kMaxCellChars);
    EXPECT_EQ(formatCell(columnOf(cell_kind::kText), "\u00e9\u00e9\u00e9", symbols, 2),
              "\u00e9\u00e9");
}

}  // namespace
}  // namespace ostrel
