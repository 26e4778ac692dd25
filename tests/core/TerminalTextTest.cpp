// Device texts made safe for a terminal: control characters as \xNN, the rest kept.
#include "core/TerminalText.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

TEST(TerminalText, ControlCharactersEscaped) {
    struct Case {
        std::string text, shown;
    };
    const std::vector<Case> cases{
        {"2.15", "2.15"},
        {"", ""},
        {"\x1B[2J", "\\x1B[2J"},     // clears the screen when printed raw
        {"1\r\n2", "1\\x0D\\x0A2"},  // would split the row
        {std::string("a\0b", 3), "a\\x00b"},
        {"\t\x07\x08", "\\x09\\x07\\x08"},
        {"\x7F", "\\x7F"},                         // DEL
        {"\xC2\x9B[31m", "\\x9B[31m"},             // U+009B, the one-character CSI
        {"\xC2\x80\xC2\x90", "\\x80\\x90"},        // stand-ins of undefined bytes
        {"\\x1B", "\\\\x1B"},                      // a backslash cannot fake an escape
        {"\xC2\xA0\xC5\xA4", "\xC2\xA0\xC5\xA4"},  // U+00A0 and a letter of the code page
        {"\xE2\x80\xA6", "\xE2\x80\xA6"},          // a 3-byte character whose bytes look like C1
        {"\xC2", "\xC2"},                          // a cut lead byte stays as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminalSafe(c.text), c.shown) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace ostrel
