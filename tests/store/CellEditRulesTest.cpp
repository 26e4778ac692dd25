// The in-place editor's rules: the characters typing may enter per kind and character set, the
// case it forces, Enter with bounds and step, the duration check and the choice list.
#include "store/CellEditRules.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Exercises the cell editing rules as plain functions on column descriptions, with no window or
// grid involved. A test builds a column with columnOf, adds limits, step or choices where it needs
// them, and passes it on with some text. The rules cover an edit in stages: cellEditorSetup picks
// the control and its settings, filterCellText decides which typed characters stay, and cellEnter
// either accepts the text or hands back a corrected one.
GridColumn columnOf(int kind, int charSet = 0) {
    GridColumn c;
    c.kind = kind;
    c.charSet = charSet;
    return c;
}

TEST(CellEditRules, TypedCharactersByKind) {
    // The first separator is for dates and the second for times. With these, "2024/01.02" loses
    // its dot and "12-30:00" its colon, which shows that the filter follows the given separators.
    const CellSeparators separators{"/", "-"};
    struct Case {
        int kind;
        int charSet;
        const char* typed;
        const char* kept;
    };
    // Character sets are bits that can be combined, and 0 lets everything through for text. A
    // one-case set converts letters of the other case instead of dropping them: "abcXYZ 1" becomes
    // "abcxyz". Account codes accept B to F but not A, so "12abcdefA" becomes "12BCDEF".
    const Case cases[] = {
        {cell_kind::kText, 0, "any 'thing' \u00e9", "any 'thing' \u00e9"},
        {cell_kind::kText, char_set::kLower, "abcXYZ 1", "abcxyz"},
        {cell_kind::kText, char_set::kUpper, "abcXYZ 1", "ABCXYZ"},
        {cell_kind::kText, char_set::kDigits, "a1b2-3", "123"},
        {cell_kind::kText, char_set::kLower | char_set::kDigits, "Ab1!", "ab1"},
        {cell_kind::kText, char_set::kPrintableAscii, "it's \u00e9~", "its ~"},
        {cell_kind::kText, char_set::kPrintable, "it's \u00e9\x7f", "its \u00e9"},
        {cell_kind::kText, char_set::kPrintableAscii | char_set::kApostrophe, "it's", "it's"},
        {cell_kind::kText, char_set::kDigits | char_set::kControl, "1\t2\x1b", "1\t2"},
        {cell_kind::kText, char_set::kDigits, "1\t2", "12"},
        {cell_kind::kNumber, 0, "-12a3", "123"},
        {cell_kind::kDateTime, 0, "2024.01.02 x", "2024.01.02 x"},
        {cell_kind::kDate, 0, "2024/01.02", "2024/0102"},
        {cell_kind::kTime, 0, "12-30:00", "12-3000"},
        {cell_kind::kHex4, 0, "0afG", "0AF"},
        {cell_kind::kAccountCode, 0, "12abcdefA", "12BCDEF"},
        {cell_kind::kPhone, 0, "+36 (1) 234-5x", "+36 (1) 234-5"},
        {cell_kind::kAddress, 0, "10.0.0.1a", "10.0.0.1"},
        {cell_kind::kMac, 0, "aa:bb-CC.g", "AA:BB-CC"},
        {cell_kind::kDuration, 0, "1:30s", "1:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.charSet) + " " + c.typed);
        EXPECT_EQ(filterCellText(columnOf(c.kind, c.charSet), c.typed, separators), c.kept);
    }
}

TEST(CellEditRules, LengthLimitAndCaseRules) {
    GridColumn size = columnOf(cell_kind::kNumber);
    // The same limit works in two places: the filter cuts "12345" to "123", and the setup passes 3
    // on to the editor.
    size.maxLength = 3;
    EXPECT_EQ(filterCellText(size, "12345", {}), "123");
    EXPECT_EQ(cellEditorSetup(size, "").maxLength, 3);
    EXPECT_EQ(cellEditorSetup(columnOf(cell_kind::kText, char_set::kLower), "").caseRule,
              CaseRule::Lower);
    EXPECT_EQ(cellEditorSetup(columnOf(cell_kind::kText, char_set::kUpper), "").caseRule,
              CaseRule::Upper);
    EXPECT_EQ(cellEditorSetup(columnOf(cell_kind::kText, char_set::kPrintable), "").caseRule,
              CaseRule::Keep);
    // These kinds force upper case with no character set given, in step with the filter, which
    // turns "0afG" into "0AF".
    for (int kind : {cell_kind::kHex4, cell_kind::kAccountCode, cell_kind::kMac})
        EXPECT_EQ(cellEditorSetup(columnOf(kind), "").caseRule, CaseRule::Upper) << kind;
    EXPECT_EQ(cellEditorSetup(columnOf(cell_kind::kNumber), "").control, CellControl::TextField);
}

// The Size column of the column settings dialog: 10 to 999, a multiple of 5.
TEST(CellEditRules, EnterBringsNumbersIntoBoundsAndStep) {
    GridColumn size = columnOf(cell_kind::kNumber);
    size.minimum = 10;
    size.maximum = 999;
    size.step = 5;
    struct Case {
        const char* typed;
        bool commit;
        const char* text;
    };
    // Values are clamped first and then rounded down to the step: 5000 becomes 999 and then 995,
    // and 123 becomes 120 although 125 is nearer. Empty text becomes the minimum.
    const Case cases[] = {
        {"7", false, "10"},    {"10", true, "10"}, {"123", false, "120"},  {"125", true, "125"},
        {"999", false, "995"}, {"", false, "10"},  {"0125", true, "0125"}, {"5000", false, "995"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const CellEnter enter = cellEnter(size, c.typed);
        // A corrected value is not written at once: "7" only puts "10" in the editor, and Enter on
        // "10" commits. The comparison is by value, so "0125" is accepted with its leading zero.
        EXPECT_EQ(enter.commit, c.commit);
        EXPECT_EQ(enter.text, c.text);
    }
    // Without bounds or step the number is written as typed.
    EXPECT_TRUE(cellEnter(columnOf(cell_kind::kNumber), "123456").commit);
    // Every other kind but the duration writes what it has.
    EXPECT_TRUE(cellEnter(columnOf(cell_kind::kText), "x").commit);
}

TEST(CellEditRules, DurationRule) {
    struct Case {
        const char* text;
        bool valid;
    };
    // A single number may reach 9999, but with colons the first part stops at 999 and the others
    // at 59. One to three parts are allowed and none may be empty. Leading zeros do not count
    // against the limit, however many there are.
    const Case cases[] = {
        {"0", true},         {"9999", true},
        {"10000", false},    {"", false},
        {"999:59", true},    {"1000:00", false},
        {"5:60", false},     {"5:", false},
        {":5", false},       {"999:59:59", true},
        {"1:60:00", false},  {"1:59:60", false},
        {"1000:0:0", false}, {"1:2:3:4", false},
        {"1a", false},       {"00000000000000000009", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidDuration(c.text), c.valid) << c.text;
    GridColumn duration = columnOf(cell_kind::kDuration);
    // Enter applies the same check, so an invalid duration is not written.
    EXPECT_FALSE(cellEnter(duration, "5:60").commit);
    EXPECT_TRUE(cellEnter(duration, "5:59").commit);
}

TEST(CellEditRules, ChoiceListFromTheTableByStride) {
    GridColumn align = columnOf(cell_kind::kChoice);
    align.choices = {"left", "right", "center"};
    // For a choice column the bounds are positions in the table, counted from 0, not values.
    align.minimum = 0;
    align.maximum = 2;
    CellEditorSetup setup = cellEditorSetup(align, "center");
    EXPECT_EQ(setup.control, CellControl::ChoiceList);
    EXPECT_EQ(setup.choices, (std::vector<std::string>{"left", "right", "center"}));
    EXPECT_EQ(setup.selected, 2);
    // Text that is not in the list selects nothing, and -1 says so.
    EXPECT_EQ(cellEditorSetup(align, "middle").selected, -1);
    align.step = 2;
    // A step of 2 takes positions 0 and 2, so "right" is skipped.
    EXPECT_EQ(cellEditorSetup(align, "").choices, (std::vector<std::string>{"left", "center"}));
    align.maximum = 10;  // beyond the table
    // A step of 0 still takes each entry, and the maximum of 10 is held to the table's end, which
    // leaves all three choices.
    align.step = 0;
    EXPECT_EQ(cellEditorSetup(align, "").choices.size(), 3u);
}

}  // namespace
}  // namespace ostrel
