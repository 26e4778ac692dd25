#pragma once
// The datagrams linkSCOUT sends to the device port: the 4-byte request ("HZ" and the answer
// port, high byte first) and the 10-byte commands (two letters, the six MAC bytes, the
// ConfigCrc16 of those eight bytes, low byte first). The device side's reading of them is here
// too, for the simulated responder.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::scout {

inline constexpr std::size_t kRequestLength = 4;
inline constexpr std::size_t kCommandLength = 10;

enum class DeviceCommand { Reset, SwitchToDhcp, ConnectToCloud };

// "Reset", "Set DHCP", "Connect to cloud" (for logs and messages).
const char* commandName(DeviceCommand command);

std::string requestDatagram(int answerPort);

// The command for the MAC text (any form with 12 hexadecimal digits); nullopt when the text
// does not hold 12 digits.
std::optional<std::string> commandDatagram(std::string_view macText, DeviceCommand command);

// What a device makes of a datagram on its port.
struct DeviceRequest {
    enum class Kind { Discovery, Command, BadChecksum, Unknown } kind = Kind::Unknown;
    int answerPort = 0;                 // Discovery
    DeviceCommand command{};            // Command, BadChecksum
    std::array<std::uint8_t, 6> mac{};  // Command, BadChecksum
};
DeviceRequest parseDeviceRequest(std::string_view datagram);

}  // namespace ostrel::scout
