#include "CodePage.h"

#include "CodePageConverter.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

namespace ostrel {
namespace {

// Latin letters with one combining mark and their precomposed form, enough to compose what
// the 8-bit Latin code pages can hold.
struct CompositionRow {
    char32_t mark;
    std::u32string_view bases;
    std::u32string_view composed;
};

constexpr CompositionRow kCompositions[] = {
    {0x0300, U"AEIOUaeiou", U"ÀÈÌÒÙàèìòù"},
    {0x0301, U"AEIOUYaeiouyCcLlNnRrSsZz", U"ÁÉÍÓÚÝáéíóúýĆćĹĺŃńŔŕŚśŹź"},
    {0x0302, U"AEIOUaeiouCcGgHhJjSsWwYy", U"ÂÊÎÔÛâêîôûĈĉĜĝĤĥĴĵŜŝŴŵŶŷ"},
    {0x0303, U"ANOanoIiUu", U"ÃÑÕãñõĨĩŨũ"},
    {0x0304, U"AaEeIiOoUu", U"ĀāĒēĪīŌōŪū"},
    {0x0306, U"AaEeGgIiOoUu", U"ĂăĔĕĞğĬĭŎŏŬŭ"},
    {0x0307, U"CcEeGgIZz", U"ĊċĖėĠġİŻż"},
    {0x0308, U"AEIOUaeiouyY", U"ÄËÏÖÜäëïöüÿŸ"},
    {0x030A, U"AaUu", U"ÅåŮů"},
    {0x030B, U"OoUu", U"ŐőŰű"},
    {0x030C, U"CcDdEeLlNnRrSsTtZz", U"ČčĎďĚěĽľŇňŘřŠšŤťŽž"},
    {0x0327, U"CcGgKkLlNnRrSsTt", U"ÇçĢģĶķĻļŅņŖŗŞşŢţ"},
    {0x0328, U"AaEeIiUu", U"ĄąĘęĮįŲų"},
};

constexpr bool rowsMatch() {
    for (const CompositionRow& row : kCompositions)
        if (row.bases.size() != row.composed.size()) return false;
    return true;
}
static_assert(rowsMatch(), "every base letter needs its composed form");

bool isCombiningMark(char32_t cp) {
    return cp >= 0x0300 && cp <= 0x036F;
}

// The precomposed form of base + mark, or 0 when there is none.
char32_t compose(char32_t base, char32_t mark) {
    for (const CompositionRow& row : kCompositions) {
        if (row.mark != mark) continue;
        const std::size_t at = row.bases.find(base);
        return at == std::u32string_view::npos ? 0 : row.composed[at];
    }
    return 0;
}

// Valid UTF-8 with the common Latin combining sequences composed; malformed bytes become '?'.
std::string composedUtf8(std::string_view utf8) {
    std::vector<char32_t> chars;
    chars.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = utf8::decode(utf8, pos);
        if (cp == utf8::kInvalid) {
            chars.push_back(U'?');
            continue;
        }
        if (isCombiningMark(cp) && !chars.empty()) {
            if (const char32_t precomposed = compose(chars.back(), cp)) {
                chars.back() = precomposed;
                continue;
            }
        }
        chars.push_back(cp);
    }
    std::string out;
    out.reserve(utf8.size());
    for (char32_t cp : chars) utf8::append(out, cp);
    return out;
}

bool isKnown(const std::string& name) {
    return CodePageConverter("UTF-8", name).isOpen() && CodePageConverter(name, "UTF-8").isOpen();
}

// Marks the bytes that iconv does not convert from the code page.
std::array<bool, 256> undefinedBytes(const std::string& name) {
    std::array<bool, 256> undefined{};
    CodePageConverter converter("UTF-8", name);
    if (!converter.isOpen()) return undefined;
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = static_cast<char>(b);
        const char* in = &byte;
        std::size_t inLeft = 1;
        char out[8];
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        undefined[b] = converter.convert(in, inLeft, outPtr, outLeft) != 0 || inLeft != 0;
    }
    return undefined;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

CodePage::CodePage(std::string name) : m_name(std::move(name)) {
    if (!isKnown(m_name)) m_name = kDefaultName;
    m_table = CodePageTable::read(m_name);
    if (m_table) {
        for (int b = 0; b < 256; ++b)
            m_undefined[b] = !m_table->defines(static_cast<unsigned char>(b));
    } else {
        m_undefined = undefinedBytes(m_name);
    }
}

char32_t CodePage::standInFor(unsigned char byte) {
    return byte < 0xA0 ? char32_t{byte} : char32_t{0xF700} + byte;
}

int CodePage::byteStoodInFor(char32_t codePoint) const {
    int byte = -1;
    if (codePoint >= 0x80 && codePoint < 0xA0) byte = static_cast<int>(codePoint);
    if (codePoint >= 0xF7A0 && codePoint <= 0xF7FF) byte = static_cast<int>(codePoint - 0xF700);
    return byte >= 0 && isUndefined(static_cast<unsigned char>(byte)) ? byte : -1;
}

std::string CodePage::toUtf8(std::string_view eightBit) const {
    // Every byte is at most one character, so the character limit holds for the input.
    if (eightBit.size() > kMaxWideChars) eightBit = eightBit.substr(0, kMaxWideChars);
    // The code pages in use are supersets of ASCII: plain texts need no conversion.
    if (isAscii(eightBit)) return std::string(eightBit);
    if (m_table) return toUtf8ByTable(eightBit);
    CodePageConverter converter("UTF-8", m_name);
    if (!converter.isOpen()) return {};

    std::string out(eightBit.size() * 4 + 4, '\0');
    const char* in = eightBit.data();
    std::size_t inLeft = eightBit.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        const int stop = converter.convert(in, inLeft, outPtr, outLeft);
        if (stop != EILSEQ && stop != EINVAL) break;
        // A byte the code page does not define: its stand-in keeps it for the way back.
        const auto byte = static_cast<unsigned char>(*in);
        std::string standIn;
        utf8::append(standIn, isUndefined(byte) ? standInFor(byte) : utf8::kReplacement);
        if (outLeft < standIn.size()) break;
        outPtr = std::copy(standIn.begin(), standIn.end(), outPtr);
        outLeft -= standIn.size();
        ++in, --inLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
}

std::string CodePage::fromUtf8(std::string_view utf8Text) const {
    if (isAscii(utf8Text)) return std::string(utf8Text.substr(0, kMaxBytes));
    const std::string composed = composedUtf8(utf8Text);
    if (m_table) return fromUtf8ByTable(composed);
    CodePageConverter converter(m_name, "UTF-8");
    if (!converter.isOpen()) return {};

    // Every character becomes at most one byte.
    std::string out(std::min(composed.size(), kMaxBytes), '\0');
    const char* in = composed.data();
    std::size_t inLeft = composed.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0 && outLeft > 0) {
        const int stop = converter.convert(in, inLeft, outPtr, outLeft);
        if (stop != EILSEQ && stop != EINVAL) break;
        // A character the code page cannot hold, or the stand-in of an undefined byte.
        std::size_t skip = 0;
        const int byte = byteStoodInFor(utf8::decode(std::string_view(in, inLeft), skip));
        *outPtr++ = byte >= 0 ? static_cast<char>(byte) : '?';
        --outLeft;
        in += skip, inLeft -= skip;
    }
    out.resize(out.size() - outLeft);
    return out;
}

std::string CodePage::toUtf8ByTable(std::string_view eightBit) const {
    std::string out;
    out.reserve(eightBit.size() * 2);
    for (const char c : eightBit) {
        const auto byte = static_cast<unsigned char>(c);
        utf8::append(out, m_table->defines(byte) ? m_table->charOf(byte) : standInFor(byte));
    }
    return out;
}

std::string CodePage::fromUtf8ByTable(std::string_view composed) const {
    std::string out;
    out.reserve(std::min(composed.size(), kMaxBytes));
    for (std::size_t pos = 0; pos < composed.size() && out.size() < kMaxBytes;) {
        const char32_t cp = utf8::decode(composed, pos);
        if (m_table->drops(cp)) continue;
        int byte = m_table->byteOf(cp);
        if (byte < 0) byte = byteStoodInFor(cp);
        out += byte >= 0 ? static_cast<char>(byte) : '?';
    }
    return out;
}

}  // namespace ostrel
