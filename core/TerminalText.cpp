#include "TerminalText.h"

#include <cstdio>

namespace ostrel::core {
namespace {

// The lead byte of the two-byte UTF-8 forms of U+0080-U+00BF; U+0080-U+009F follow it with
// 0x80-0x9F.
constexpr unsigned char kLatin1Lead = 0xC2;
constexpr unsigned char kFirstC1 = 0x80;
constexpr unsigned char kLastC1 = 0x9F;
constexpr unsigned char kDelete = 0x7F;

void appendEscaped(std::string& out, unsigned char code) {
    char esc[8];
    std::snprintf(esc, sizeof esc, "\\x%02X", code);
    out += esc;
}

}  // namespace

std::string terminalSafe(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x20 || b == kDelete) {
            appendEscaped(out, b);
        } else if (b == '\\') {
            out += "\\\\";
        } else if (b == kLatin1Lead && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) >= kFirstC1 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= kLastC1) {
            appendEscaped(out, static_cast<unsigned char>(utf8[++i]));
        } else {
            out += utf8[i];
        }
    }
    return out;
}

}  // namespace ostrel::core
