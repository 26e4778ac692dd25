#include "DeviceIdRule.h"

#include "core/Checksums.h"
#include "core/HexText.h"

#include <cctype>
#include <cstdint>

namespace ostrel::ui {

DeviceIdCheck checkDeviceId(std::string_view digits) {
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return DeviceIdCheck::NotHex;
    }
    if (digits.size() >= 8) {
        std::uint8_t bytes[3];
        for (int i = 0; i < 3; ++i) bytes[i] = hexPairToByte(digits[2 * i], digits[2 * i + 1]);
        const std::uint8_t given = hexPairToByte(digits[6], digits[7]);
        return given == crc8(bytes, sizeof bytes) ? DeviceIdCheck::Valid : DeviceIdCheck::Invalid;
    }
    if (digits.size() == 6 && (digits.substr(0, 4) == "8100" || digits.substr(0, 4) == "8101"))
        return DeviceIdCheck::Valid;
    return DeviceIdCheck::Invalid;
}

bool isNewerDevice(std::string_view digits) {
    if (digits.size() < 6) return false;
    return hexToNumber(digits.substr(0, 6)) >= kNewerDeviceFrom;
}

}  // namespace ostrel::ui
