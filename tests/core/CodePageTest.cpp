#include "core/CodePage.h"
#include "core/CodePageTable.h"
#include "core/Utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <optional>
#include <string>

namespace {

using ostrel::CodePage;

const std::string kHungarianUtf8 = "ÁÉÍÓÖŐÚÜŰáéíóöőúüű";
// The same letters in Windows-1250.
const std::string kHungarian1250 =
    "\xC1\xC9\xCD\xD3\xD6\xD5\xDA\xDC\xDB\xE1\xE9\xED\xF3\xF6\xF5\xFA\xFC\xFB";

TEST(CodePageTest, HungarianLettersRoundTripThroughWindows1250) {
    const CodePage page;
    EXPECT_EQ(page.name(), "WINDOWS-1250");
    EXPECT_EQ(page.fromUtf8(kHungarianUtf8), kHungarian1250);
    EXPECT_EQ(page.toUtf8(kHungarian1250), kHungarianUtf8);
    EXPECT_EQ(page.toUtf8(page.fromUtf8(kHungarianUtf8)), kHungarianUtf8);
}

// The counter is an int because an unsigned char would wrap after 255 and never end the loop. The
// text starts with a zero byte, so it has to be handled by its length.
std::string everyByte() {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    return all;
}

TEST(CodePageTest, EveryByteRoundTrips) {
    // Windows-1250 leaves 0x81, 0x83, 0x88, 0x90 and 0x98 undefined; Windows-1253 also 0xAA,
    // 0xD2 and 0xFF; ISO-8859-1 defines all 256.
    for (const char* name : {"WINDOWS-1250", "WINDOWS-1253", "ISO-8859-1"}) {
        const CodePage page(name);
        // Without this check a page the system lacks would be replaced by WINDOWS-1250, and the
        // round trips would pass for the wrong page.
        ASSERT_EQ(page.name(), name);
        const std::string utf8 = page.toUtf8(everyByte());
        // One shared replacement character would merge the undefined bytes, and the way back could
        // not tell them apart.
        EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << name;  // no U+FFFD
        EXPECT_EQ(page.fromUtf8(utf8), everyByte()) << name;
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            EXPECT_EQ(page.fromUtf8(page.toUtf8(one)), one) << name << " byte " << b;
        }
    }
}

TEST(CodePageTest, StandInsAreOnlyTakenForUndefinedBytes) {
    const CodePage page;
    // An undefined byte below 0xA0 maps to the code point of the same value: 0x81 becomes U+0081.
    EXPECT_EQ(page.toUtf8("\x81\x98"), "\u0081\u0098");
    EXPECT_EQ(page.fromUtf8("\u0081\u0083\u0088\u0090\u0098"), "\x81\x83\x88\x90\x98");
    // 0x80 is the euro sign and 0xA0 a no-break space here: their stand-ins are foreign.
    EXPECT_EQ(page.fromUtf8("\u0080\uF7A0\uF7FF"), "???");
    const CodePage greek("WINDOWS-1253");
    EXPECT_EQ(greek.toUtf8("\xAA\xFF"), "\uF7AA\uF7FF");
    EXPECT_EQ(greek.fromUtf8("\uF7AA\uF7FF\uF7A2"), "\xAA\xFF?");  // 0xA2 is defined
}

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(CodePageTest, EightBitToUtf8) {
    const Case cases[] = {
        {"ascii", "config 1234\r\n", "config 1234\r\n"},
        {"undefined byte 0x81", "a\x81z", "a\xC2\x81z"},
        {"undefined bytes 0x98 0x90", "\x98\x90", "\xC2\x98\xC2\x90"},
        {"euro and s caron", "\x80\x9A", "€š"},
        {"embedded zero", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty", "", ""},
    };
    const CodePage page;
    for (const Case& c : cases) EXPECT_EQ(page.toUtf8(c.input), c.expected) << c.name;
}

// A letter and its mark are composed before the lookup: e and U+0301 become é, 0xE9, while q has
// no composed form and leaves a '?' for the mark. A well-formed foreign character gives one '?'
// however many bytes it has, but the malformed bytes 0xC0 0xAF give one each.
TEST(CodePageTest, Utf8ToEightBit) {
    const Case cases[] = {
        {"e + combining acute", "e\xCC\x81", "\xE9"},
        {"o + combining double acute", "o\xCC\x8B", "\xF5"},
        {"Z + combining caron", "Z\xCC\x8C", "\x8E"},
        {"lone combining mark", "\xCC\x81", "?"},
        {"mark without composed form", "q\xCC\x81", "q?"},
        {"character not in the code page", "a\xE2\x98\x83z", "a?z"},  // snowman
        {"chinese", "\xE4\xB8\xAD", "?"},
        {"malformed utf-8 byte", "a\xFFz", "a?z"},
        {"cut sequence at the end", "a\xC3", "a?"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"empty", "", ""},
    };
    const CodePage page;
    for (const Case& c : cases) EXPECT_EQ(page.fromUtf8(c.input), c.expected) << c.name;
}

// The two limits count different things: toUtf8() stops after kMaxWideChars characters, fromUtf8()
// after kMaxBytes bytes of output, where a '?' for a malformed byte counts too.
TEST(CodePageTest, LimitsCutLongTexts) {
    const CodePage page;
    const std::string longEightBit(CodePage::kMaxWideChars + 10, '\xE1');
    EXPECT_EQ(page.toUtf8(longEightBit).size(), CodePage::kMaxWideChars * 2);  // á is 2 bytes
    std::string longUtf8;
    for (std::size_t i = 0; i < CodePage::kMaxBytes + 10; ++i) longUtf8 += "á";
    EXPECT_EQ(page.fromUtf8(longUtf8), std::string(CodePage::kMaxBytes, '\xE1'));
    const std::string longUnknown(CodePage::kMaxBytes + 10, '\xFF');
    EXPECT_EQ(page.fromUtf8(longUnknown).size(), CodePage::kMaxBytes);
}

TEST(CodePageTest, OtherCodePagesAndUnknownNames) {
    const CodePage latin1("ISO-8859-1");
    EXPECT_EQ(latin1.name(), "ISO-8859-1");
    // 0xF5 is õ in ISO-8859-1 but ő in WINDOWS-1250, so this byte shows which of the two pages is
    // in use.
    EXPECT_EQ(latin1.toUtf8("\xF5"), "õ");
    EXPECT_EQ(latin1.fromUtf8("ő"), "?");

    const CodePage unknown("NO-SUCH-PAGE");
    EXPECT_EQ(unknown.name(), "WINDOWS-1250");
    EXPECT_EQ(unknown.fromUtf8("ő"), "\xF5");
}

// What the system converter alone makes of one UTF-8 text: its bytes, or nullopt.
std::optional<std::string> iconvOf(iconv_t handle, const std::string& in) {
    // Null buffers put the handle back into its initial state, so that a text refused earlier
    // cannot affect this one; the handle is reused for every character.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    // Four bytes of output per input byte and four more leave enough room that a failure below
    // means the text cannot be converted, not that the buffer was full.
    std::string out(in.size() * 4 + 4, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// The single-byte pages convert through a table read once; every byte and every character
// must come out as the system converter gives it (undefined bytes and foreign characters as
// their stand-ins and '?').
TEST(CodePageTest, TableAgreesWithTheSystemConverterForEveryByteAndCharacter) {
    for (const char* name : {"WINDOWS-1250", "WINDOWS-1252", "WINDOWS-1253", "ISO-8859-2"}) {
        // Without a table the page would convert through iconv as well, and the test would compare
        // iconv with itself.
        ASSERT_TRUE(ostrel::CodePageTable::read(name).has_value()) << name;
        const CodePage page(name);
        const iconv_t toUtf8 = iconv_open("UTF-8", name);
        const iconv_t fromUtf8 = iconv_open(name, "UTF-8");
        ASSERT_NE(toUtf8, reinterpret_cast<iconv_t>(-1));
        ASSERT_NE(fromUtf8, reinterpret_cast<iconv_t>(-1));
        std::map<char32_t, std::string> undefined;  // stand-in to byte
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            const char32_t standIn = CodePage::standInFor(static_cast<unsigned char>(b));
            std::string expected;
            ostrel::utf8::append(expected, standIn);
            if (const auto converted = iconvOf(toUtf8, one)) {
                expected = *converted;
            } else {
                undefined[standIn] = one;
            }
            EXPECT_EQ(page.toUtf8(one), expected) << name << " byte " << b;
        }
        for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            if (cp >= 0x0300 && cp <= 0x036F) continue;  // marks alone compose with nothing
            std::string text;
            ostrel::utf8::append(text, cp);
            std::string expected = iconvOf(fromUtf8, text).value_or("?");
            if (expected == "?" && undefined.count(cp)) expected = undefined.at(cp);
            // ASSERT stops at the first mismatch; a wrong table could otherwise report over a
            // million.
            ASSERT_EQ(page.fromUtf8(text), expected)
                << name << " U+" << std::hex << static_cast<unsigned>(cp);
        }
        iconv_close(toUtf8);
        iconv_close(fromUtf8);
    }
}

TEST(CodePageTest, MultiByteCodePagesStillConvertThroughTheSystemConverter) {
    for (const char* name : {"UTF-8", "SHIFT_JIS", "UTF-7"})
        EXPECT_FALSE(ostrel::CodePageTable::read(name).has_value()) << name;
    const CodePage japanese("SHIFT_JIS");
    ASSERT_EQ(japanese.name(), "SHIFT_JIS");
    EXPECT_EQ(japanese.toUtf8("a\x82\xA0"), "a\u3042");
    EXPECT_EQ(japanese.fromUtf8("a\u3042"), "a\x82\xA0");
}

}  // namespace
