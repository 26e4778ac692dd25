#pragma once
// Conversion between the configured 8-bit code page (default Windows-1250) and UTF-8, the
// program's inner text form. Bytes of the device, the relay, discovery peers and of
// configuration and credentials files are 8-bit; everything else is UTF-8.
#include <string>
#include <string_view>

namespace ostrel {

class CodePage {
public:
    static constexpr std::size_t kMaxWideChars = 65536;  // 8-bit to UTF-8 limit, in characters
    static constexpr std::size_t kMaxBytes = 65536;      // UTF-8 to 8-bit limit, in bytes

    static constexpr const char* kDefaultName = "WINDOWS-1250";

    // A name iconv does not know falls back to the default; name() tells the one in use.
    // Safe to use from several threads: every conversion opens its own iconv handle.
    explicit CodePage(std::string name = kDefaultName);
    const std::string& name() const { return m_name; }

    // 8-bit text to UTF-8 (at most kMaxWideChars characters). Bytes the code page does not
    // define become U+FFFD.
    std::string toUtf8(std::string_view eightBit) const;
    // UTF-8 to 8-bit (at most kMaxBytes bytes), composed characters first; characters the
    // code page cannot hold become '?'.
    std::string fromUtf8(std::string_view utf8) const;

private:
    std::string m_name;
};

}  // namespace ostrel
