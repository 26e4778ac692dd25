/*
 * Builds the request and the commands, and reads both back as a device would. One table of letter
 * pairs serves both directions, so a command added there can be built and recognised alike.
 */
#include "DiscoveryDatagrams.h"

#include "MacAddressText.h"
#include "core/Checksums.h"

namespace ostrel::scout {
namespace {

constexpr std::string_view kRequestMark = "HZ";

struct CommandCode {
    DeviceCommand command;
    char first, second;
};
constexpr std::array<CommandCode, 3> kCommandCodes{{
    {DeviceCommand::Reset, 'R', 'T'},
    {DeviceCommand::SwitchToDhcp, 'R', 'S'},
    {DeviceCommand::ConnectToCloud, 'C', 'L'},
}};

// A plain char may be signed; without the cast a byte such as 0xEE would turn negative and spoil
// the port and the checksum comparison.
std::uint8_t byteAt(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

}  // namespace

const char* commandName(DeviceCommand command) {
    switch (command) {
        case DeviceCommand::Reset:
            return "Reset";
        case DeviceCommand::SwitchToDhcp:
            return "Set DHCP";
        case DeviceCommand::ConnectToCloud:
            return "Connect to cloud";
    }
    return "";
}

// Port 61101 is 0xEEAD, so the bytes after the mark are EE and AD.
std::string requestDatagram(int answerPort) {
    std::string d(kRequestMark);
    d += static_cast<char>((answerPort >> 8) & 0xFF);
    d += static_cast<char>(answerPort & 0xFF);
    return d;
}

std::optional<std::string> commandDatagram(std::string_view macText, DeviceCommand command) {
    const auto mac = macBytes(macText);
    if (!mac) return std::nullopt;
    std::string d;
    for (const CommandCode& c : kCommandCodes)
        if (c.command == command) d = {c.first, c.second};
    for (std::uint8_t b : *mac) d += static_cast<char>(b);
    // Taken before its own bytes are appended, so it covers the letters and the MAC only. A
    // checksum of 0x1234 goes out as 34 12.
    const std::uint16_t crc = configCrc16(d);
    d += static_cast<char>(crc & 0xFF);
    d += static_cast<char>(crc >> 8);
    return d;
}

// The length separates the two forms before the letters are looked at. With a wrong checksum,
// command and MAC are still filled in, so the caller can report them; a wrong length or unknown
// letters leave the kind Unknown.
DeviceRequest parseDeviceRequest(std::string_view datagram) {
    DeviceRequest r;
    if (datagram.size() == kRequestLength && datagram.starts_with(kRequestMark)) {
        r.kind = DeviceRequest::Kind::Discovery;
        r.answerPort = (byteAt(datagram, 2) << 8) | byteAt(datagram, 3);
        return r;
    }
    if (datagram.size() != kCommandLength) return r;
    for (const CommandCode& c : kCommandCodes) {
        if (datagram[0] != c.first || datagram[1] != c.second) continue;
        r.command = c.command;
        for (std::size_t i = 0; i < r.mac.size(); ++i) r.mac[i] = byteAt(datagram, 2 + i);
        const std::uint16_t crc = configCrc16(datagram.substr(0, 8));
        const bool good = byteAt(datagram, 8) == (crc & 0xFF) && byteAt(datagram, 9) == (crc >> 8);
        r.kind = good ? DeviceRequest::Kind::Command : DeviceRequest::Kind::BadChecksum;
        return r;
    }
    return r;
}

}  // namespace ostrel::scout
