/*
 * Converts bytes and numbers to hex text and back. Reading is lenient: hexDigitValue turns a
 * character that is no hex digit into 0, and the pair and number readers build on it without
 * reporting an error.
 */
#include "HexText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ostrel {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr std::string_view kEllipsis = "...";

}  // namespace

std::string byteToHex(std::uint8_t byte) {
    return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string bufferToHex(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The first length to be cut is 32768 bytes, or 65536 digits. Then 32766 bytes are converted
    // to 65532 digits, and the resize below drops the low digit of the last byte to leave 65531
    // before the dots.
    const bool cut = length * 2 >= kHexTextLimit;
    const std::size_t shown = cut ? (kHexTextCut + 1) / 2 : length;
    std::string text;
    text.reserve(shown * 2 + kEllipsis.size());
    for (std::size_t i = 0; i < shown; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    if (cut) {
        text.resize(kHexTextCut);
        text += kEllipsis;
    }
    return text;
}

int hexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return 0;
}

std::uint8_t hexPairToByte(char high, char low) {
    return static_cast<std::uint8_t>(hexDigitValue(high) << 4 | hexDigitValue(low));
}

std::size_t hexToBytes(std::string_view hex, std::uint8_t* out, std::size_t maxBytes) {
    // The test lets out be null when maxBytes is 0, which memset does not allow.
    if (maxBytes > 0) std::memset(out, 0, maxBytes);
    const std::size_t count = std::min(hex.size() / 2, maxBytes);
    for (std::size_t i = 0; i < count; ++i) out[i] = hexPairToByte(hex[2 * i], hex[2 * i + 1]);
    return count;
}

std::string hexToBytes(std::string_view hex, std::size_t maxBytes) {
    std::string bytes(std::min(hex.size() / 2, maxBytes), '\0');
    hexToBytes(hex, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

std::uint32_t hexToNumber(std::string_view hex) {
    std::uint32_t value = 0;
    for (char digit : hex) value = value << 4 | static_cast<std::uint32_t>(hexDigitValue(digit));
    return value;
}

std::string toEvenHex(std::uint32_t value) {
    char text[16];
    // Zero prints as "0" and so becomes "00"; 0xABC becomes "0ABC".
    const int length = std::snprintf(text, sizeof text, "%X", value);
    return (length % 2 ? "0" : "") + std::string(text, static_cast<std::size_t>(length));
}

}  // namespace ostrel
