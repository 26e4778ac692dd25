/*
 * Turns a serial number into a device ID and ties the two together with a check byte. The part
 * after the first dash gets the fixed prefix, and the length of the result decides what follows: a
 * short ID is completed, a full one is verified, another length is left alone. Completing and
 * verifying share one computation over the six digits behind the prefix.
 */
#include "DeviceId.h"

#include "core/Checksums.h"

#include <cstdio>

namespace ostrel {
namespace {

constexpr std::size_t kShortIdLength = 9;  // "QX-" and six digits
constexpr std::size_t kFullIdLength = 11;  // "QX-" and eight digits
constexpr std::size_t kPrefixLength = 3;

unsigned hexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return 0;
}

unsigned hexByte(std::string_view two) {
    return hexValue(two[0]) * 16 + hexValue(two[1]);
}

std::string hex2(unsigned value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", value & 0xFF);
    return buf;
}

}  // namespace

std::uint8_t deviceIdCheckByte(std::string_view sixHexDigits) {
    std::uint8_t bytes[3] = {};
    // An odd last digit is skipped and missing bytes stay 0, so the CRC runs over three bytes for
    // short input too: five digits fill two bytes.
    for (std::size_t i = 0; i < 3 && 2 * i + 1 < sixHexDigits.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(hexByte(sixHexDigits.substr(2 * i, 2)));
    return crc8(bytes, sizeof bytes);
}

std::optional<CheckByteMismatch> deriveDeviceId(DeviceIdentity& identity) {
    const std::size_t dash = identity.serialNumber.find('-');
    if (dash == std::string::npos) return std::nullopt;
    // "AB-123456" gives "QX-123456", nine characters, which takes the completing branch below.
    identity.deviceId = (kDeviceIdPrefix + identity.serialNumber.substr(dash + 1))
                            .substr(0, DeviceIdentity::kMaxFieldLength);
    const std::string& id = identity.deviceId;
    if (id.size() != kShortIdLength && id.size() != kFullIdLength) return std::nullopt;
    // Computed before anything is appended, because id refers to the very string that grows in the
    // next branch.
    const std::uint8_t check = deviceIdCheckByte(std::string_view(id).substr(kPrefixLength, 6));
    if (id.size() == kShortIdLength) {
        identity.deviceId += hex2(check);
        identity.serialNumber =
            (identity.serialNumber + hex2(check)).substr(0, DeviceIdentity::kMaxFieldLength);
        return std::nullopt;
    }
    // The last two characters, at offset 9; on a mismatch the identity keeps them as given.
    const unsigned given = hexByte(std::string_view(id).substr(kFullIdLength - 2));
    if (given != check) return CheckByteMismatch{given, check};
    return std::nullopt;
}

std::string checkByteMessage(const CheckByteMismatch& mismatch) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "CRC error: %02X != %02X", mismatch.given & 0xFF,
                  mismatch.computed & 0xFF);
    return buf;
}

}  // namespace ostrel
