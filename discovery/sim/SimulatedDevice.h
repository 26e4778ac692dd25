#pragma once
// A device as the discovery responder plays it, and the answer datagram it gives: the type
// code at byte 2, a field that ends with the firmware version, and the MAC address after the
// first CR LF, as the devices answer.
#include <string>

namespace ostrel::scout::sim {

struct SimulatedDevice {
    std::string address;              // its IPv4 address: answers come from it
    std::string typeCode = "OSTREL";  // "OSTREL", "TMNB", "TMPC", "TMRD", "TMRE" (listed) or any
    std::string mac = "02:1A:34:56:78:9C";
    std::string firmware = "2.15";  // 4 characters
    std::string serial = "0012345";
};

// What a command has changed on the device; the answer reports it.
struct DeviceState {
    bool linkUp = true;
    bool dhcp = false;
    bool cloud = false;
    int resets = 0;
    int answers = 0;
};

// e.g. "hzOSTREL_LAN V2.15-01,IP=10.0.0.5,DHCP=0,CLOUD=0,SN=0012345\r\n02-1A-34-56-78-9C,LAN"
// followed by a zero byte.
std::string answerDatagram(const SimulatedDevice& device, const DeviceState& state);

}  // namespace ostrel::scout::sim
