#include "SimulatedDevice.h"

#include "discovery/protocol/MacAddressText.h"

namespace ostrel::scout::sim {
namespace {

// Bytes 0 and 1 are not examined by linkSCOUT; they must not be zero, or the text ends there.
constexpr const char* kAnswerMark = "hz";
// An OSTREL device's firmware is followed by its 3-character build suffix.
constexpr const char* kOstrelBuildSuffix = "-01";

std::string macWithDashes(const std::string& mac) {
    std::string out = macWithColons(mac);
    for (char& c : out)
        if (c == ':') c = '-';
    return out;
}

}  // namespace

std::string answerDatagram(const SimulatedDevice& device, const DeviceState& state) {
    std::string d = kAnswerMark;
    d += device.typeCode + "_LAN V" + device.firmware;
    if (device.typeCode == "OSTREL") d += kOstrelBuildSuffix;
    d += ",IP=" + device.address;
    d += std::string(",DHCP=") + (state.dhcp ? "1" : "0");
    d += std::string(",CLOUD=") + (state.cloud ? "1" : "0");
    d += ",SN=" + device.serial + "\r\n";
    d += macWithDashes(device.mac) + ",LAN";
    d += '\0';
    return d;
}

}  // namespace ostrel::scout::sim
