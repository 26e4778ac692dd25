#pragma once
// Unsigned decimal texts ("%lu").
#include <cstdint>
#include <string>

namespace ostrel {

inline std::string unsignedToText(std::uint64_t value) {
    return std::to_string(value);
}

}  // namespace ostrel
