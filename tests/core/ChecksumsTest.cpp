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

}  // namespace
