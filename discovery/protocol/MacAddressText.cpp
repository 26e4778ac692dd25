/*
 * Reads MAC addresses from loosely written text. The other functions all go through
 * normaliseMac(), so they agree on what counts as a digit.
 */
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
