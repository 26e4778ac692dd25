#pragma once
// A device's answer to the discovery request, and the device list entry built from it.
//
// The answer is text up to its first zero byte (within the bytes received). From byte 2 it holds
// the device type code; the text from byte 6 to the next "," ends with the firmware version;
// after the first CR LF (at or behind byte 2) stands the MAC address, up to the next ",".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::scout {

// Shorter answers are ignored.
inline constexpr std::size_t kMinAnswerLength = 17;
inline constexpr std::size_t kFirmwareFieldOffset = 6;
inline constexpr std::size_t kFirmwareLength = 4;
// For type 11 the firmware starts this many characters before the end of its field.
inline constexpr std::size_t kOstrelFirmwareFromEnd = 7;

struct DeviceEntry {
    int type = -1;
    std::uint32_t address = 0;  // the answer's source, host order
    std::string mac;            // up to 12 upper-case hexadecimal digits
    std::string firmware;       // up to 4 characters, 8-bit text as received
};

// The answer as text: the bytes up to the first zero byte.
std::string_view answerText(std::string_view datagram);

// The entry for an answer from the source address, or nullopt when the answer is too short or
// of a type that is not listed.
std::optional<DeviceEntry> parseAnswer(std::string_view datagram, std::uint32_t sourceAddress);

}  // namespace ostrel::scout
