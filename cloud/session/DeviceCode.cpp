/*
 * Turns the text typed for a device into a checked code, and a valid code into its session ID and
 * new-device flag.
 */
#include "DeviceCode.h"

#include "core/Checksums.h"
#include "core/HexText.h"

#include <cctype>
#include <cstdint>

namespace ostrel {
namespace {

// The cast is needed because isxdigit() is undefined for negative char values. Empty text passes
// here and fails later on its length.
bool allHex(std::string_view text) {
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

DeviceCodeCheck checkDeviceCode(std::string_view digits) {
    if (!allHex(digits)) return DeviceCodeCheck::NotHex;
    if (digits.size() >= 8) {
        std::uint8_t bytes[3];
        // Digits 1 to 6 form three bytes whose crc8 must equal digits 7 and 8; a ninth digit only
        // has to be hexadecimal.
        for (int i = 0; i < 3; ++i) bytes[i] = hexPairToByte(digits[2 * i], digits[2 * i + 1]);
        const std::uint8_t given = hexPairToByte(digits[6], digits[7]);
        return given == crc8(bytes, sizeof bytes) ? DeviceCodeCheck::Valid
                                                  : DeviceCodeCheck::BadCheck;
    }
    if (digits.size() == 6 && (digits.substr(0, 4) == "8100" || digits.substr(0, 4) == "8101"))
        return DeviceCodeCheck::Valid;
    return DeviceCodeCheck::BadLength;
}

DeviceCode readDeviceCode(std::string_view fieldText, std::string_view vendorMacPrefix) {
    DeviceCode code;
    code.digits = std::string(fieldText.substr(0, DeviceCode::kMaxReadLength));
    code.check = checkDeviceCode(code.digits);
    if (!code.valid()) return code;
    const std::string_view six =
        std::string_view(code.digits).substr(0, DeviceCode::kSessionDigits);
    code.sessionId = upper(vendorMacPrefix) + upper(six);
    // Compared as a number: 810E20 counts as new, 810E1F does not.
    code.newDevice = hexToNumber(six) >= DeviceCode::kNewDeviceFrom;
    return code;
}

}  // namespace ostrel
