/*
 * Checks how a typed device ID is judged and how newer devices are told apart. Eight digits need a
 * matching check byte, while six pass only in a fixed range.
 */
#include "ui/pages/DeviceIdRule.h"

#include "core/Checksums.h"
#include "core/HexText.h"

#include <gtest/gtest.h>

namespace ostrel::ui {
namespace {

// Appends the CRC of the three bytes as two hex digits, turning six digits into a full eight-digit
// ID.
std::string withCheckByte(const std::string& six) {
    std::uint8_t bytes[3];
    hexToBytes(six, bytes, 3);
    return six + byteToHex(crc8(bytes, 3));
}

TEST(DeviceIdRule, Cases) {
    const std::string good = withCheckByte("810E21");
    std::string bad = good;
    // Swapping the last digit for a different one guarantees a wrong check byte.
    bad[7] = bad[7] == '0' ? '1' : '0';
    struct Case {
        std::string digits;
        DeviceIdCheck expected;
    } cases[] = {
        {good, DeviceIdCheck::Valid},
        {withCheckByte("a1b2c3"), DeviceIdCheck::Valid},  // lower-case digits count
        {bad, DeviceIdCheck::Invalid},                    // wrong check byte
        {"810012", DeviceIdCheck::Valid},                 // six digits from 8100 / 8101
        {"8101FF", DeviceIdCheck::Valid},
        {"810212", DeviceIdCheck::Invalid},  // any other six digits
        {"8100", DeviceIdCheck::Invalid},
        {"8100123", DeviceIdCheck::Invalid},
        {"", DeviceIdCheck::Invalid},
        {"81G0", DeviceIdCheck::NotHex},
        {"8100 1", DeviceIdCheck::NotHex},
    };
    for (const Case& c : cases) EXPECT_EQ(checkDeviceId(c.digits), c.expected) << c.digits;
}

TEST(DeviceIdRule, NewerDevicesFrom810E20) {
    EXPECT_TRUE(isNewerDevice("810E20"));
    // Case and the digits after the sixth make no difference: 810e21 is above 810E20.
    EXPECT_TRUE(isNewerDevice("810e21AA"));
    EXPECT_FALSE(isNewerDevice("810E1F"));
    EXPECT_FALSE(isNewerDevice("81"));
}

}  // namespace
}  // namespace ostrel::ui
