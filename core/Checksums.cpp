#include "Checksums.h"

#include <array>

namespace ostrel {
namespace {

constexpr std::uint16_t kConfigCrcPolynomial = 0xE82A;
constexpr std::uint8_t kCrc8Polynomial = 0x2F;

constexpr std::array<std::uint8_t, 256> makeCrc8Table() {
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        std::uint8_t crc = static_cast<std::uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint8_t>((crc & 0x80) ? (crc << 1) ^ kCrc8Polynomial : crc << 1);
        table[static_cast<std::size_t>(i)] = crc;
    }
    return table;
}

constexpr auto kCrc8Table = makeCrc8Table();

// ConfigCrc16 a byte at a time: the data bits enter at bit 0 and need eight shifts to pass the
// low byte, so the feedback of one byte depends only on the register's high byte. Entry h is
// the feedback of eight shifts of a register h << 8 fed with zero bits.
constexpr std::array<std::uint16_t, 256> makeConfigCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (int h = 0; h < 256; ++h) {
        std::uint16_t reg = static_cast<std::uint16_t>(h << 8);
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = reg & 0x8000;
            reg = static_cast<std::uint16_t>(reg << 1);
            if (carry) reg ^= kConfigCrcPolynomial;
        }
        table[static_cast<std::size_t>(h)] = reg;
    }
    return table;
}

constexpr auto kConfigCrcTable = makeConfigCrcTable();

}  // namespace

std::uint16_t configCrc16(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint16_t reg = 0;
    for (std::size_t i = 0; i < length; ++i)
        reg = static_cast<std::uint16_t>(((reg << 8) | bytes[i]) ^ kConfigCrcTable[reg >> 8]);
    return reg;
}

std::uint8_t crc8(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) crc = kCrc8Table[crc ^ bytes[i]];
    return crc;
}

}  // namespace ostrel
