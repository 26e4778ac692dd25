#pragma once
// The device ID ("QX-" and 8 hex digits) from the serial number, and its check byte: the
// CRC-8/OPENSAFETY of the three bytes written by the first six hex digits.
#include "device/link/DeviceIdentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

inline constexpr const char* kDeviceIdPrefix = "QX-";

struct CheckByteMismatch {
    unsigned given = 0;
    unsigned computed = 0;
};

// The check byte of six hex digits (non-hex characters count as 0).
std::uint8_t deviceIdCheckByte(std::string_view sixHexDigits);

// Derives the device ID from the serial number: with six digits the check byte is appended to
// the device ID and to the serial number; with eight digits a wrong check byte is reported.
// A serial number without '-' leaves the device ID as it was.
std::optional<CheckByteMismatch> deriveDeviceId(DeviceIdentity& identity);

// "CRC error: %02X != %02X" of the given and the computed check byte.
std::string checkByteMessage(const CheckByteMismatch& mismatch);

}  // namespace ostrel
