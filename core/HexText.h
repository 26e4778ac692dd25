#pragma once
// Hexadecimal text forms of bytes and numbers, upper-case digits throughout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// A hex text of this many characters or more is cut to kHexTextCut characters and "...".
inline constexpr std::size_t kHexTextLimit = 65535;
inline constexpr std::size_t kHexTextCut = 65531;

// "%02X".
std::string byteToHex(std::uint8_t byte);

// "%02X" per byte, without separators, cut as above.
std::string bufferToHex(const void* data, std::size_t length);
inline std::string bufferToHex(std::string_view bytes) {
    return bufferToHex(bytes.data(), bytes.size());
}

// Value of one hex digit ("0"-"9", "A"-"F", "a"-"f"); any other character gives 0.
int hexDigitValue(char digit);

// Two hex digits to a byte, the first one high.
std::uint8_t hexPairToByte(char high, char low);

// Reads digit pairs into `out`, at most `maxBytes` bytes. The output is zero-filled first and a
// trailing odd digit is ignored. Returns the number of bytes read.
std::size_t hexToBytes(std::string_view hex, std::uint8_t* out, std::size_t maxBytes);
// The same as a byte string of the pairs read (at most maxBytes).
std::string hexToBytes(std::string_view hex, std::size_t maxBytes);

// Digits weighted 1, 16, 256, ... from the right; a character that is not a hex digit counts as
// 0 but keeps its place ("1g" is 16). Digits beyond 32 bits fall off the top.
std::uint32_t hexToNumber(std::string_view hex);

// "%X" with a leading "0" when the digit count is odd, so the text always has an even length.
std::string toEvenHex(std::uint32_t value);

}  // namespace ostrel
