#pragma once
// The device code typed for a cloud connection (the device ID without "QX-"): its validity
// rule, the device session ID the relay knows the device by, and the new-device flag. Values
// only; the Connection page shows the message and enables the buttons.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

enum class DeviceCodeCheck {
    Valid,
    NotHex,    // "Device ID has only HEX digits"
    BadCheck,  // 8 or more digits whose digits 7-8 are not the check byte of the first six
    BadLength  // neither 8+ digits nor 6 digits starting "8100" / "8101"
};

inline constexpr const char* kDeviceCodeNotHexText = "Device ID has only HEX digits";
inline constexpr const char* kDeviceCodeNotHexTitle = "Device ID";

struct DeviceCode {
    static constexpr std::size_t kMaxReadLength = 9;  // characters of the field that are read
    static constexpr std::size_t kSessionDigits = 6;  // digits that go into the session ID
    static constexpr unsigned kNewDeviceFrom = 0x810E20;

    DeviceCodeCheck check = DeviceCodeCheck::BadLength;
    std::string digits;     // what was read of the field (at most kMaxReadLength)
    std::string sessionId;  // vendor MAC prefix + first six digits, upper case; empty if invalid
    bool newDevice = false;

    bool valid() const { return check == DeviceCodeCheck::Valid; }
};

// Reads the field's text (its first kMaxReadLength characters) by the rule; vendorMacPrefix is
// the six hex digits of the shipped settings.
DeviceCode readDeviceCode(std::string_view fieldText, std::string_view vendorMacPrefix);

DeviceCodeCheck checkDeviceCode(std::string_view digits);

}  // namespace ostrel
