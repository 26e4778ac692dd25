#pragma once
// Conversion between the configured 8-bit code page (default Windows-1250) and UTF-8, the
// program's inner text form. Bytes of the device, the relay, discovery peers and of
// configuration and credentials files are 8-bit; everything else is UTF-8.
#include "CodePageTable.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

class CodePage {
public:
    static constexpr std::size_t kMaxWideChars = 65536;  // 8-bit to UTF-8 limit, in characters
    static constexpr std::size_t kMaxBytes = 65536;      // UTF-8 to 8-bit limit, in bytes

    static constexpr const char* kDefaultName = "WINDOWS-1250";

    // A name iconv does not know falls back to the default; name() tells the one in use.
    // Safe to use from several threads: a single-byte code page converts through its table,
    // read once here; any other opens its own iconv handle for every conversion.
    explicit CodePage(std::string name = kDefaultName);
    const std::string& name() const { return m_name; }

    // 8-bit text to UTF-8 (at most kMaxWideChars characters). A byte the code page does not
    // define stands for itself: 0x80-0x9F become the C1 controls U+0080-U+009F, others the
    // private-use code points U+F7A0-U+F7FF, so that fromUtf8 gives every byte back.
    std::string toUtf8(std::string_view eightBit) const;
    // UTF-8 to 8-bit (at most kMaxBytes bytes), composed characters first; characters the
    // code page cannot hold become '?' (the stand-ins of undefined bytes become those bytes).
    std::string fromUtf8(std::string_view utf8) const;

    // The code point an undefined byte stands for in UTF-8 text.
    static char32_t standInFor(unsigned char byte);

private:
    // Whether the code page leaves the byte undefined.
    bool isUndefined(unsigned char byte) const { return m_undefined[byte]; }
    // The byte whose stand-in the code point is, or -1.
    int byteStoodInFor(char32_t codePoint) const;
    std::string toUtf8ByTable(std::string_view eightBit) const;
    // `composed` is the text after composedUtf8: valid UTF-8.
    std::string fromUtf8ByTable(std::string_view composed) const;

    std::string m_name;
    std::array<bool, 256> m_undefined{};
    std::optional<CodePageTable> m_table;  // absent for multi-byte and shifting code pages
};

}  // namespace ostrel
