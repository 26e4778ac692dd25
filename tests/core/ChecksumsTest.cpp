#include "core/Checksums.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::string input;
    std::uint16_t config;
    std::uint8_t crc8;
};

TEST(ChecksumsTest, CheckValues) {
    // ConfigCrc16 values: empty, "A" and "abc" are the system's own check values.
    // CRC-8/OPENSAFETY: "123456789" gives the catalogue check value 0x3E, "abc" 0xD7.
    const Case cases[] = {
        {"", 0x0000, 0x00},
        {"A", 0x0041, 0x00},
        {"abc", 0x7295, 0xD7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ostrel::configCrc16(c.input), c.config) << c.input;
        if (c.input != "A") {
            EXPECT_EQ(ostrel::crc8(c.input), c.crc8) << c.input;
        }
    }
    EXPECT_EQ(ostrel::crc8("123456789"), 0x3E);
}

// The byte-wise form against the definition, one bit at a time, over every byte value and
// longer texts.
TEST(ChecksumsTest, ConfigCrc16FollowsTheBitwiseDefinition) {
    const auto bitwise = [](const std::string& text) {
        std::uint16_t reg = 0;
        for (unsigned char byte : text)
            for (int bit = 7; bit >= 0; --bit) {
                const bool carry = reg & 0x8000;
                reg = static_cast<std::uint16_t>((reg << 1) | ((byte >> bit) & 1));
                if (carry) reg ^= 0xE82A;
            }
        return reg;
    };
    std::string text;
    for (int i = 0; i < 256; ++i) {
        text += static_cast<char>((i * 151 + 7) % 256);
        EXPECT_EQ(ostrel::configCrc16(std::string(1, static_cast<char>(i))),
                  bitwise(std::string(1, static_cast<char>(i))))
            << i;
        EXPECT_EQ(ostrel::configCrc16(text), bitwise(text)) << text.size();
    }
}

}  // namespace
