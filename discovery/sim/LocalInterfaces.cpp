/*
 * Looks up the interface index and netmask for an IPv4 address in one pass over the getifaddrs
 * list. The pass keeps an exact match and a subnet match apart, and the exact one wins wherever it
 * stands in the list. Unparsable text or a failed getifaddrs gives index 0.
 */
#include "LocalInterfaces.h"

#include "core/Ipv4Text.h"
#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace ostrel::scout::sim {
namespace {

std::uint32_t hostOrder(const sockaddr* sa) {
    return ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
}

int indexOf(const char* name) {
    std::string device = name;
    device = device.substr(0, device.find(':'));  // an alias shares its interface
    return static_cast<int>(::if_nametoindex(device.c_str()));
}

}  // namespace

LocalInterface localInterfaceOf(const std::string& address) {
    std::uint32_t wanted = 0;
    if (!parseIpv4(address, wanted)) return {};
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    LocalInterface exact, subnet;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_netmask) continue;
        const std::uint32_t a = hostOrder(i->ifa_addr), mask = hostOrder(i->ifa_netmask);
        const LocalInterface found{indexOf(i->ifa_name), ipv4ToText(mask)};
        if (a == wanted && !exact.index) exact = found;
        if ((a & mask) == (wanted & mask) && !subnet.index) subnet = found;
    }
    ::freeifaddrs(list);
    return exact.index ? exact : subnet;
}

}  // namespace ostrel::scout::sim
