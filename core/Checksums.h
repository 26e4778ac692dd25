#pragma once
// The two checksums of the system.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrel {

// The 16-bit checksum of configuration texts, firmware files, cloud uploads and discovery
// commands: register from 0, each bit shifted in from the most significant, 0xE82A folded in
// whenever a 1 leaves bit 15; no augmentation, no final exclusive-or.
std::uint16_t configCrc16(const void* data, std::size_t length);
inline std::uint16_t configCrc16(std::string_view text) {
    return configCrc16(text.data(), text.size());
}

// CRC-8/OPENSAFETY: polynomial 0x2F, initial value 0, no reflection, no final exclusive-or.
std::uint8_t crc8(const void* data, std::size_t length);
inline std::uint8_t crc8(std::string_view text) {
    return crc8(text.data(), text.size());
}

}  // namespace ostrel
