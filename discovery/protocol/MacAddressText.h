#pragma once
// MAC address texts of the discovery: any text reduced to its hexadecimal digits, and the
// forms the device list and the command datagrams use.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::scout {

inline constexpr std::size_t kMacDigits = 12;

// The hexadecimal digits of the text, upper-cased, at most 12 of them ("02-1a-34-56-78-9c"
// gives "021A3456789C").
std::string normaliseMac(std::string_view text);

// Whether the text names a whole MAC address: its normal form has 12 digits.
bool isCompleteMac(std::string_view text);

// The normal form in pairs joined by ":" ("02:1A:34:56:78:9C"); a shorter form gives fewer
// pairs, an odd last digit stands alone.
std::string macWithColons(std::string_view text);

// A MAC address typed on a command line, where a mistyped address must not reach another
// device: exactly 12 hexadecimal digits, as six pairs joined by ":" or by "-" or with no
// separator at all. Gives the normal form; nullopt for anything else ("0x021A3456789C", 13
// digits, mixed separators, a pair of one digit).
std::optional<std::string> parseStrictMac(std::string_view text);

// The forms parseStrictMac accepts, for error messages.
inline constexpr const char* kStrictMacForms =
    "021A3456789C, 02:1A:34:56:78:9C or 02-1A-34-56-78-9C";

// The six bytes, first octet first; nullopt when the text is not a complete MAC.
std::optional<std::array<std::uint8_t, 6>> macBytes(std::string_view text);

}  // namespace ostrel::scout
