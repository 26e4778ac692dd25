/*
 * Converts IPv4 addresses between a 32-bit value and dotted text, walking the bytes from the top
 * with a shift of 24, 16, 8 and 0.
 */
#include "Ipv4Text.h"

namespace ostrel {
namespace {

constexpr int kParts = 4;

// The leading decimal digits of a part, wrapping like unsigned arithmetic does.
std::uint32_t leadingNumber(std::string_view part) {
    std::uint32_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

}  // namespace

std::string ipv4ToText(std::uint32_t address) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty()) text += '.';
        text += std::to_string((address >> shift) & 0xFF);
    }
    return text;
}

std::uint32_t ipv4FromText(std::string_view text) {
    std::uint32_t address = 0;
    int shift = 24;
    for (int part = 0; part < kParts; ++part, shift -= 8) {
        const std::size_t dot = text.find('.');
        // Adding, not or-ing, lets a large part carry: "1.300" gives 0x01000000 + 0x012C0000 =
        // 0x022C0000.
        address += leadingNumber(text.substr(0, dot)) << shift;
        // Parts not given stay 0, so "10.1" reads as 10.1.0.0.
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return address;
}

}  // namespace ostrel
