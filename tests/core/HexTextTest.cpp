/*
 * Checks the conversions between bytes, numbers and hexadecimal text in both directions. Writing
 * uses capital digits and is cut with an ellipsis for long buffers, while reading accepts both
 * cases and takes any other character as the digit 0. The tests are independent of each other and
 * hold no shared state.
 */
#include "core/HexText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace ostrel;

TEST(HexTextTest, BytesAndBuffers) {
    EXPECT_EQ(byteToHex(0x00), "00");
    EXPECT_EQ(byteToHex(0x0A), "0A");
    EXPECT_EQ(byteToHex(0xFF), "FF");
    // The length 4 is given because the buffer holds a zero byte, which would otherwise end the
    // string after two bytes.
    EXPECT_EQ(bufferToHex(std::string("\x01\xAB\x00\x7F", 4)), "01AB007F");
    EXPECT_EQ(bufferToHex(""), "");
}

TEST(HexTextTest, LongBuffersAreCutTo65531DigitsAndEllipsis) {
    struct Case {
        std::size_t bytes;
        std::size_t expectedLength;
        bool cut;
    };
    const Case cases[] = {
        {32767, 65534, false},  // 65534 digits still fit
        {32768, 65534, true},   // 65536 digits would reach the limit
        {40000, 65534, true},
    };
    for (const Case& c : cases) {
        const std::string text = bufferToHex(std::string(c.bytes, '\xAB'));
        EXPECT_EQ(text.size(), c.expectedLength) << c.bytes;
        EXPECT_EQ(text.ends_with("..."), c.cut) << c.bytes;
        // The fill byte 0xAB yields just the digits A and B, so the first other character is the
        // first dot of the ellipsis. An uncut text has none, hence npos.
        EXPECT_EQ(text.find_first_not_of("AB"), c.cut ? kHexTextCut : std::string::npos);
    }
    const std::string cut = bufferToHex(std::string(40000, '\x12'));
    EXPECT_EQ(cut.substr(kHexTextCut - 3), "121...");  // 65531 digits end in the middle of a byte
}

TEST(HexTextTest, DigitValues) {
    const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10},
                                          {'f', 15}, {'g', 0}, {'G', 0},  {' ', 0},  {'\0', 0}};
    for (auto [digit, value] : cases) EXPECT_EQ(hexDigitValue(digit), value) << digit;
    EXPECT_EQ(hexPairToByte('a', 'F'), 0xAF);
    EXPECT_EQ(hexPairToByte('x', '7'), 0x07);
}

TEST(HexTextTest, HexTextToBytesZeroFillsAndIgnoresAnOddDigit) {
    // Filled with 0xEE so that the zeros found later prove that the call cleared the bytes it had
    // no digits for.
    std::array<std::uint8_t, 4> out{0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(hexToBytes("12aB3", out.data(), out.size()), 2u);
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0x12, 0xAB, 0x00, 0x00}));

    // Five pairs meet four bytes: the fifth pair is dropped, and the result counts the bytes
    // stored, not the pairs in the text.
    EXPECT_EQ(hexToBytes("0102030405", out.data(), out.size()), 4u);
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));

    EXPECT_EQ(hexToBytes("DEADBEEF", 3), std::string("\xDE\xAD\xBE"));
    EXPECT_EQ(hexToBytes("7", 3), "");
}

TEST(HexTextTest, HexTextToNumberCountsOtherCharactersAsZeroDigits) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"1g", 16},
        {"", 0},
        {"FF", 255},
        {"ff", 255},
        {"1 2", 0x102},
        {"abcd", 0xABCD},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"123456789", 0x23456789},
    };
    // In "1g" the g still takes a place, giving 1 * 16 + 0 = 16. With nine digits the first is
    // shifted out of the 32 bits, so "123456789" leaves 0x23456789.
    for (auto [text, value] : cases) EXPECT_EQ(hexToNumber(text), value) << text;
}

TEST(HexTextTest, EvenHexAlwaysHasAnEvenLength) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0xABC, "0ABC"},          {0xABCD, "ABCD"},        {0, "00"}, {0xF, "0F"}, {0x10, "10"},
        {0xFFFFFFFF, "FFFFFFFF"}, {0x1234567, "01234567"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(toEvenHex(value), text) << value;
}

}  // namespace
