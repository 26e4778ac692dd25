#pragma once
// The network adapters of the machine: one entry per IPv4 address of an interface, with the
// interface's hardware address and default gateway.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ostrel {

struct NetworkAdapter {
    std::string name;                 // interface name, e.g. "eth0"
    std::string description;          // Linux has no separate description: the interface name
    std::string address;              // dotted IPv4 address
    std::string netmask;              // dotted IPv4 mask
    std::string gateway = "0.0.0.0";  // default gateway of the interface, "0.0.0.0" when none
    std::array<std::uint8_t, 6> hardwareAddress{};
    bool hasHardwareAddress = false;
    bool isUp = false;
    bool isLoopback = false;
};

inline constexpr const char* kRouteTablePath = "/proc/net/route";

// The default gateway of each interface from a /proc/net/route text: the first route with
// destination 0 and the gateway flag, per interface, as a dotted address.
std::map<std::string, std::string> parseDefaultGateways(const std::string& routeTableText);

// Every IPv4 address of every interface, in the system's order, gateways taken from the route
// table file.
std::vector<NetworkAdapter> listNetworkAdapters(
    const std::string& routeTablePath = kRouteTablePath);

// The entries of adapters that are up and not loopback.
std::vector<NetworkAdapter> usableAdapters(const std::vector<NetworkAdapter>& adapters);

// A 32-bit address in network byte order as "%d.%d.%d.%d".
std::string dottedAddress(std::uint32_t networkOrder);

}  // namespace ostrel
