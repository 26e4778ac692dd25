#pragma once
// IPv4 addresses as 32-bit values (most significant byte first) and dotted texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// "%d.%d.%d.%d", the most significant byte first.
std::string ipv4ToText(std::uint32_t address);

// Each dot-separated part read as a decimal number (its leading digits, else 0), the first part
// the most significant byte; at most four parts are read and no part is range-checked, so a part
// above 255 spills into the byte above it.
std::uint32_t ipv4FromText(std::string_view text);

}  // namespace ostrel
