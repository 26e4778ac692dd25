/*
 * Holds readIniValue and IniTextIndex to the same answers for the same INI text. A table of small
 * texts fixes the lookup rules and is run through both, and two short tests cover section queries
 * and text without a terminator. The last test takes the reader's answer on random texts as the
 * expected one, so it shows agreement only; what is correct is decided by the table.
 */
#include "store/IniText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using ostrel::IniTextIndex;
using ostrel::readIniValue;

struct LookupCase {
    const char* what;
    std::string text;
    std::string section;
    std::string key;
    // Counts one place more than the characters that fit, like a C buffer with its terminator:
    // size 4 cuts "abcdef" to "abc", and size 1 leaves nothing.
    std::size_t resultSize;
    // Its length is also the expected return value, so both functions must report the length after
    // the cut.
    std::string expected;
};

// Differs from every value in the table, so a fallback cannot pass for a value that was found.
constexpr const char* kDefault = "DEF";

// A header is searched for as plain text, and keys are read from the line after it. With "x=[A]"
// before "k=1", the match inside the value of x makes k=1 the answer, although a real [A] with k=2
// follows.
const LookupCase kLookups[] = {
    {"plain value", "[A]\r\nk=v\r\n", "A", "k", 100, "v"},
    {"value up to CR at end of text", "[A]\r\nk=v", "A", "k", 100, "v"},
    {"key case differs", "[A]\r\nK=v\r\n", "A", "k", 100, kDefault},
    {"section case differs", "[a]\r\nk=v\r\n", "A", "k", 100, kDefault},
    {"empty value gives the default", "[A]\r\nk=\r\n", "A", "k", 100, kDefault},
    {"missing key", "[A]\r\nx=1\r\n", "A", "k", 100, kDefault},
    {"first line of the key wins", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", 100, "1"},
    {"header directly followed by another", "[A]\r\n[B]\r\nk=v\r\n", "A", "k", 100, kDefault},
    {"line beginning with [ ends the section", "[A]\r\n[junk\r\nk=v\r\n", "A", "k", 100, kDefault},
    {"first matching header may stand in a value", "[B]\r\nx=[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A",
     "k", 100, "1"},
    {"text after the header on its line is skipped", "[A] k=x\r\nk=v\r\n", "A", "k", 100, "v"},
    {"CR inside a line ends the value", "[A]\r\nk=ab\rcd\r\n", "A", "k", 100, "ab"},
    {"a bare LF ends a value too", "[A]\nk=ab\nz=1\r\n", "A", "k", 100, "ab"},
    {"LF-only text reads every key", "[A]\nk=ab\nz=1\n", "A", "z", 100, "1"},
    {"key is the text before the first =", "[A]\r\nk=a=b\r\n", "A", "k", 100, "a=b"},
    {"spaces are part of the key", "[A]\r\nk =v\r\n", "A", "k", 100, kDefault},
    {"result size cuts the value", "[A]\r\nk=abcdef\r\n", "A", "k", 4, "abc"},
    {"result size cuts the default", "[A]\r\n", "A", "k", 3, "DE"},
    {"result size one gives nothing", "[A]\r\nk=v\r\n", "A", "k", 1, ""},
    {"no header at all", "k=v\r\n", "A", "k", 100, kDefault},
    {"header without closing bracket", "[A\r\nk=v\r\n", "A", "k", 100, kDefault},
    {"header at the very end", "[A]", "A", "k", 100, kDefault},
    {"apostrophes and quotes kept", "[A]\r\nk='a\"b;--'\r\n", "A", "k", 100, "'a\"b;--'"},
    {"8-bit bytes kept", "[A]\r\nk=\xE9\x81\xFF\r\n", "A", "k", 100, "\xE9\x81\xFF"},
    {"empty key matches a line starting with =", "[A]\r\n=v\r\n", "A", "", 100, "v"},
};

TEST(IniTextTest, ReaderAndIndexGiveTheSameAnswers) {
    for (const LookupCase& c : kLookups) {
        // Old content shows that the reader replaces the string, even where the answer is empty.
        std::string result = "stale";
        const std::size_t length =
            readIniValue(c.text, c.section, c.key, kDefault, result, c.resultSize);
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(length, c.expected.size()) << c.what;

        IniTextIndex index(c.text);
        std::string indexed;
        EXPECT_EQ(index.lookup(c.section, c.key, kDefault, indexed, c.resultSize),
                  c.expected.size())
            << c.what;
        EXPECT_EQ(indexed, c.expected) << c.what;
    }
}

TEST(IniTextTest, SectionQueryWithoutKey) {
    std::string result;
    const std::string text = "x=[OTHER]\r\n[DEVICE]\r\nver=2\r\n";
    // Without a key the return value is a flag, 1 if the header text occurs and 0 if not, rather
    // than a length.
    EXPECT_EQ(readIniValue(text, "DEVICE", std::nullopt, "", result, 10), 1u);
    EXPECT_EQ(readIniValue(text, "OTHER", std::nullopt, "", result, 10),
              1u);  // even inside a value
    EXPECT_EQ(readIniValue(text, "device", std::nullopt, "", result, 10), 0u);
    IniTextIndex index(text);
    EXPECT_TRUE(index.hasSection("DEVICE"));
    EXPECT_FALSE(index.hasSection("Ostrel"));
}

TEST(IniTextTest, TextNeedNotBeTerminated) {
    const std::string block = "[A]\r\nk=value-and-more";
    // The nine characters cut off are "-and-more". They still follow in memory, so a reader that
    // ignored the length of the view would return them too.
    const std::string_view cut(block.data(), block.size() - 9);  // ends inside the value
    std::string result;
    readIniValue(cut, "A", "k", "", result, 100);
    EXPECT_EQ(result, "value");
}

// Random texts built from the characters that matter to the reader: the index must answer
// every lookup exactly as the reader does.
TEST(IniTextTest, IndexMatchesReaderOnRandomTexts) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated. The raw
    // output is reduced with % because the results of the standard distributions differ between
    // libraries.
    std::mt19937 random(20250203);
    // With so few characters, headers, keys and line ends turn up often even in texts of at most
    // 59 characters.
    const std::string alphabet = "[]=\r\nABk";
    // The empty name and "A]" test odd headers: "[A]]" contains the header of both "A" and "A]".
    const std::string names[] = {"A", "B", "k", "", "AB", "A]"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int size = static_cast<int>(random() % 60);
        for (int i = 0; i < size; ++i) text += alphabet[random() % alphabet.size()];
        IniTextIndex index(text);
        for (const std::string& section : names) {
            for (const std::string& key : names) {
                // Runs from 0 to 7, so sizes 0 and 1, which leave no room for a character, come up
                // as well.
                const std::size_t limit = random() % 8;
                std::string expected;
                std::string indexed;
                readIniValue(text, section, key, "D", expected, limit);
                index.lookup(section, key, "D", indexed, limit);
                ASSERT_EQ(indexed, expected) << "text '" << text << "' [" << section << "] " << key;
                // Without a default: what the reader gives with an empty one.
                readIniValue(text, section, key, "", expected, limit);
                // valueOf takes the number of characters, one less than the reader's size: 5
                // becomes 4. Zero is kept apart because 0 - 1 would wrap to the largest size_t.
                ASSERT_EQ(index.valueOf(section, key, limit == 0 ? 0 : limit - 1), expected)
                    << "text '" << text << "' [" << section << "] " << key;
            }
            std::string unused;
            // The result size is 0 because only the flag matters here.
            ASSERT_EQ(index.hasSection(section),
                      readIniValue(text, section, std::nullopt, "", unused, 0) == 1)
                << text;
        }
    }
}

}  // namespace
