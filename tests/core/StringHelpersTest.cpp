/*
 * Checks the text helpers one by one: comparing, searching, cutting out parts, handling blanks,
 * splitting, grouping digits and finding table rows. Searches count from 0 and answer -1 when
 * nothing is found. Two helpers carry a state from call to call: textBetween moves the position
 * passed to it, and Tokenizer keeps its place in the text. The others are checked by their result
 * alone.
 */
#include "core/StringHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ostrel;

TEST(StringHelpersTest, PrefixEquality) {
    EXPECT_TRUE(startsEqual("CONFIG MODE", "CONFIG ON", 7));
    // "CONFIG " with its blank is seven characters long; the eighth compares M with O.
    EXPECT_FALSE(startsEqual("CONFIG MODE", "CONFIG ON", 8));
    EXPECT_TRUE(startsEqual("abc", "abc", 10));
    EXPECT_FALSE(startsEqual("ab", "abc", 3));  // a shorter text differs at its end
    EXPECT_TRUE(startsEqual("x", "y", 0));
}

TEST(StringHelpersTest, PositionsGiveMinusOneWhenAbsent) {
    // The line break counts as two characters, so four for the prompt and two for the break put
    // the match at 6.
    EXPECT_EQ(findText("qx:>\r\nTOOL> 1", "TOOL>"), 6);
    EXPECT_EQ(findText("tool>", "TOOL>"), -1);  // case-sensitive
    EXPECT_EQ(findText("abab", "ab", 1), 2);
    EXPECT_EQ(findText("abab", "ab", 5), -1);
    EXPECT_EQ(findText("abab", "ab", -1), -1);
    EXPECT_EQ(findChar("a=b=c", '='), 1);
    EXPECT_EQ(findChar("a=b=c", '=', 2), 3);
    EXPECT_EQ(findChar("abc", '='), -1);
    EXPECT_EQ(findLastChar("a=b=c", '='), 3);
    EXPECT_EQ(findLastChar("", '='), -1);
}

TEST(StringHelpersTest, TextBetween) {
    struct Case {
        const char* text;
        int position;
        const char* open;
        const char* close;
        const char* expected;
        int expectedPosition;
    };
    const Case cases[] = {
        {"[GSM] [12]", 0, "[", "]", "GSM", 1},
        {"[GSM] [12]", 1, "[", "]", "12", 7},  // open searched at or after the position
        {"[GSM] [12]", 7, "[", "]", "", -1},
        {"no brackets", 0, "[", "]", "", -1},
        {"[open only", 0, "[", "]", "", -1},
        {"x]y[", 0, "[", "]", "", -1},  // close must stand after open
        {"<a><b>", 0, "<", ">", "a", 1},
        {"[]", 0, "[", "]", "", 1},  // empty content, position still found
        {"IMEI: 1234\r\n", 0, "IMEI: ", "\r\n", "1234", 6},
        {"[x]", -1, "[", "]", "", -1},  // a failed search does not restart
        {"[x]", 99, "[", "]", "", -1},
    };
    for (const Case& c : cases) {
        // A local copy, because textBetween overwrites it with the start of the text found, or
        // with -1. The first three cases chain these results: 0 gives 1, 1 gives 7, where the
        // second bracket's content begins, and 7 gives -1.
        int position = c.position;
        EXPECT_EQ(textBetween(c.text, position, c.open, c.close), c.expected) << c.text;
        EXPECT_EQ(position, c.expectedPosition) << c.text;
    }
}

TEST(StringHelpersTest, TextBetweenCutsAt65535Characters) {
    const std::string text = "[" + std::string(70000, 'x') + "]";
    int position = 0;
    EXPECT_EQ(textBetween(text, position, "[", "]").size(), kTextBetweenLimit);
    // Cutting the content does not affect the position, which still points just behind the opening
    // bracket.
    EXPECT_EQ(position, 1);
}

TEST(StringHelpersTest, FieldOf) {
    EXPECT_EQ(fieldOf("a;b;;d", ';', 1), "a");
    EXPECT_EQ(fieldOf("a;b;;d", ';', 2), "b");
    EXPECT_EQ(fieldOf("a;b;;d", ';', 3), "");
    EXPECT_EQ(fieldOf("a;b;;d", ';', 4), "d");
    EXPECT_EQ(fieldOf("a;b;;d", ';', 5), "");
    // Fields are numbered from 1. Number 0, a number past the last field and a field without
    // content all give an empty text, so the result does not tell them apart.
    EXPECT_EQ(fieldOf("a;b", ';', 0), "");
    // 999 characters and the separator fill the first 1000, so nothing of the second field is
    // left. With 998 in the next check there is room for one character of it.
    const std::string longText = std::string(999, 'x') + ";" + "after";
    EXPECT_EQ(fieldOf(longText, ';', 2), "");  // only the first 1000 characters count
    EXPECT_EQ(fieldOf(std::string(998, 'x') + ";ab", ';', 2), "a");
}

TEST(StringHelpersTest, Blanks) {
    EXPECT_EQ(removeBlanks(" 12 34\t56 ", 100), "123456");
    // The limit counts the characters kept, not those read: four digits are returned although a
    // blank stands between them.
    EXPECT_EQ(removeBlanks(" 12 34 56 ", 4), "1234");
    EXPECT_EQ(collapseBlanks("  a   b \t c  "), "a b c");
    EXPECT_EQ(collapseBlanks("   "), "");
    EXPECT_EQ(trimBlanks("  a  b \t"), "a  b");
    EXPECT_EQ(trimBlanks(" \t "), "");
    EXPECT_EQ(trimBlanks("x"), "x");
}

TEST(StringHelpersTest, TokenizerRemembersItsPosition) {
    Tokenizer tokens("SIM1,OK;12,,x");
    EXPECT_EQ(tokens.next(","), "SIM1");
    EXPECT_EQ(tokens.next(";"), "OK");  // separators may change between calls
    EXPECT_EQ(tokens.next(",;"), "12");
    // Two separators in a row enclose an empty token; they are not skipped as one.
    EXPECT_EQ(tokens.next(","), "");
    EXPECT_EQ(tokens.next(","), "x");
    EXPECT_TRUE(tokens.atEnd());
    // The end is reported as nullopt, because an empty text is already a valid token.
    EXPECT_EQ(tokens.next(","), std::nullopt);

    tokens.reset("a b");
    EXPECT_EQ(tokens.next(" "), "a");
    EXPECT_EQ(tokens.next(" "), "b");
    EXPECT_EQ(tokens.next(" "), std::nullopt);

    Tokenizer empty("");
    // An empty text has no tokens, not a single empty one.
    EXPECT_EQ(empty.next(","), std::nullopt);
}

TEST(StringHelpersTest, GroupDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1 234 567"},
        {"123", "123"},
        {"1234", "1 234"},
        {"123456", "123 456"},
        {"1234567.1234", "1 234 567.1234"},
        {"12345,6789", "12 345,6789"},
        {"RX 12345 bytes, TX 9876543", "RX 12 345 bytes, TX 9 876 543"},
        {"", ""},
    };
    // Each run of digits is grouped in threes from its right end. Digits directly after a point or
    // comma are taken as decimals and stay together, as 6789 does in "12345,6789".
    for (auto [text, grouped] : cases) EXPECT_EQ(groupDigits(text), grouped) << text;
}

TEST(StringHelpersTest, ReplaceAWithZero) {
    EXPECT_EQ(replaceAWithZero("AaBbA1"), "00Bb01");
    EXPECT_EQ(replaceAWithZero(""), "");
}

TEST(StringHelpersTest, FindRowBetweenRowNumbers) {
    // LTE stands in rows 1 and 3, so the result shows from which row the search began.
    const std::vector<std::string> table = {"GSM", "LTE", "WCDMA", "LTE", "NB-IoT"};
    EXPECT_EQ(findRow(table, "LTE", 0, 4), 1);
    EXPECT_EQ(findRow(table, "LTE", 2, 4), 3);
    EXPECT_EQ(findRow(table, "NB-IoT", 0, 3), -1);  // outside the rows searched
    EXPECT_EQ(findRow(table, "NB-IoT", 0, 4), 4);   // both row numbers included
    EXPECT_EQ(findRow(table, "GSM", -5, 100), 0);   // out-of-table numbers are clamped
    EXPECT_EQ(findRow(table, "lte", 0, 4), -1);
    // A first row behind the last one leaves nothing to search, and the limits are not swapped.
    EXPECT_EQ(findRow(table, "LTE", 3, 1), -1);
}

}  // namespace
