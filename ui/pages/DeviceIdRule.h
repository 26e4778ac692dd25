#pragma once
// The validity rule of a device ID typed for a cloud connection (the digits after "QX-").
#include <string>
#include <string_view>

namespace ostrel::ui {

enum class DeviceIdCheck { Valid, Invalid, NotHex };

// Only hex digits (either case) are allowed. With 8 or more digits the byte of digits 7-8 must
// be the CRC-8/OPENSAFETY check byte of the three bytes of digits 1-6; exactly 6 digits are
// valid only when they begin with "8100" or "8101"; other lengths are invalid.
DeviceIdCheck checkDeviceId(std::string_view digits);

// Devices from this number (the first six digits read as hex) on are the newer kind.
inline constexpr unsigned kNewerDeviceFrom = 0x810E20;
bool isNewerDevice(std::string_view digits);

}  // namespace ostrel::ui
