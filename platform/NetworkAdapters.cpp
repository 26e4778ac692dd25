/*
 * Builds the adapter list from two sources: getifaddrs supplies addresses, masks, flags and
 * hardware addresses, and the kernel's route table text supplies the gateways. listNetworkAdapters
 * collects the hardware addresses by interface name, parses the route table, then joins both to
 * each IPv4 entry by device name. usableAdapters filters such a list afterwards. A source that
 * cannot be read gives an empty result or default values, not an error.
 */
#include "NetworkAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ostrel {
namespace {

constexpr unsigned kRouteFlagUp = 0x1;
constexpr unsigned kRouteFlagGateway = 0x2;
constexpr std::size_t kMaxRouteTableBytes = 1024 * 1024;

// A field of the route table: 8 hex digits of a 32-bit value as the kernel stores it in memory.
bool parseHexField(const std::string& text, std::uint32_t& value) {
    // Eight digits are all that fit in 32 bits, so the shift by 16 below cannot overflow. Shorter
    // fields, such as flags of "0003", are accepted.
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        v = v * 16 + static_cast<std::uint32_t>(digit);
    }
    // Written only after every digit has passed, so a failed parse leaves the caller's value
    // alone.
    value = v;
    return true;
}

// The route table prints the in-memory (network-order) value as a host-order number.
std::uint32_t networkOrderOfRouteField(std::uint32_t printed) {
    std::uint32_t networkOrder;
    std::memcpy(&networkOrder, &printed, sizeof networkOrder);
    return networkOrder;
}

std::string readRouteTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // Files under /proc report no usable size, so the buffer starts at the limit and is cut to
    // what was read.
    std::string data(kMaxRouteTableBytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

std::string addressOf(const sockaddr* sa) {
    // An interface entry may have no netmask; the null pointer then gives an empty string.
    if (!sa || sa->sa_family != AF_INET) return {};
    return dottedAddress(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
}

}  // namespace

std::string dottedAddress(std::uint32_t networkOrder) {
    // Network order puts the first part of the address at the lowest memory address, so this works
    // on any host byte order.
    const auto* b = reinterpret_cast<const unsigned char*>(&networkOrder);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

std::map<std::string, std::string> parseDefaultGateways(const std::string& routeTableText) {
    std::map<std::string, std::string> gateways;
    std::istringstream lines(routeTableText);
    std::string line;
    std::getline(lines, line);  // column titles
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (!(fields >> iface >> destination >> gateway >> flags)) continue;
        std::uint32_t dest = 0, gw = 0, flagBits = 0;
        if (!parseHexField(destination, dest) || !parseHexField(gateway, gw) ||
            !parseHexField(flags, flagBits))
            continue;
        // Flags 0003 pass; 0001 is a route that is up but has no gateway, so it is skipped.
        if (dest != 0 || (flagBits & kRouteFlagGateway) == 0 || (flagBits & kRouteFlagUp) == 0)
            continue;
        gateways.emplace(iface, dottedAddress(networkOrderOfRouteField(gw)));  // first one wins
    }
    return gateways;
}

std::vector<NetworkAdapter> listNetworkAdapters(const std::string& routeTablePath) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    // Hardware addresses come in entries of their own, so a first pass gathers them before any
    // IPv4 entry needs one.
    std::map<std::string, std::array<std::uint8_t, 6>> hardware;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
        // Other lengths do not fit the array; such an interface keeps hasHardwareAddress false.
        if (ll->sll_halen != 6) continue;
        std::array<std::uint8_t, 6> mac{};
        std::memcpy(mac.data(), ll->sll_addr, mac.size());
        hardware.emplace(i->ifa_name, mac);
    }
    const auto gateways = parseDefaultGateways(readRouteTable(routeTablePath));
    std::vector<NetworkAdapter> adapters;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        NetworkAdapter a;
        a.name = a.description = i->ifa_name;
        a.address = addressOf(i->ifa_addr);
        a.netmask = addressOf(i->ifa_netmask);
        a.isUp = (i->ifa_flags & IFF_UP) != 0;
        a.isLoopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        // An alias such as "eth0:1" shares the hardware and routes of its interface.
        const std::string device = a.name.substr(0, a.name.find(':'));
        if (const auto mac = hardware.find(device); mac != hardware.end()) {
            a.hardwareAddress = mac->second;
            a.hasHardwareAddress = true;
        }
        if (const auto gw = gateways.find(device); gw != gateways.end()) a.gateway = gw->second;
        adapters.push_back(std::move(a));
    }
    ::freeifaddrs(list);
    // The entries hold copies of all names and addresses, so they outlive the freed list.
    return adapters;
}

std::vector<NetworkAdapter> usableAdapters(const std::vector<NetworkAdapter>& adapters) {
    std::vector<NetworkAdapter> out;
    for (const auto& a : adapters)
        if (a.isUp && !a.isLoopback) out.push_back(a);
    return out;
}

}  // namespace ostrel
