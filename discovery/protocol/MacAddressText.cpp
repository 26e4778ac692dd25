#include "MacAddressText.h"

#include "core/HexText.h"

#include <cctype>

namespace ostrel::scout {

// "00:1a-2b" gives "001A2B". Other characters are skipped, digits after the twelfth ignored, and a
// short text gives a short result.
std::string normaliseMac(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (digits.size() == kMacDigits) break;
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return digits;
}

bool isCompleteMac(std::string_view text) {
    return normaliseMac(text).size() == kMacDigits;
}

std::optional<std::string> parseStrictMac(std::string_view text) {
    constexpr std::size_t kPairs = kMacDigits / 2;
    constexpr std::size_t kSeparatedLength = kMacDigits + kPairs - 1;
    const bool separated = text.size() == kSeparatedLength;
    if (!separated && text.size() != kMacDigits) return std::nullopt;
    const char separator = separated ? text[2] : '\0';
    if (separated && separator != ':' && separator != '-') return std::nullopt;
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool separatorPlace = separated && i % 3 == 2;
        if (separatorPlace) {
            if (text[i] != separator) return std::nullopt;
        } else if (std::isxdigit(c)) {
            digits += static_cast<char>(std::toupper(c));
        } else {
            return std::nullopt;
        }
    }
    return digits;
}

// An incomplete address is grouped as far as it goes: "001A2" gives "00:1A:2".
std::string macWithColons(std::string_view text) {
    const std::string digits = normaliseMac(text);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        if (!out.empty()) out += ':';
        out += digits.substr(i, 2);
    }
    return out;
}

std::optional<std::array<std::uint8_t, 6>> macBytes(std::string_view text) {
    const std::string digits = normaliseMac(text);
    if (digits.size() != kMacDigits) return std::nullopt;
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = hexPairToByte(digits[2 * i], digits[2 * i + 1]);
    return bytes;
}

}  // namespace ostrel::scout
