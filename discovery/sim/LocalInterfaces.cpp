/*
 * Maps an IPv4 address to the index of a local network interface by walking the system's address
 * list. The responder compares this index with the one a broadcast arrived on.
 */
#include "LocalInterfaces.h"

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
    // "eth0:1" becomes "eth0"; a name without a colon is kept whole.
    device = device.substr(0, device.find(':'));  // an alias shares its interface
    return static_cast<int>(::if_nametoindex(device.c_str()));
}

}  // namespace

int interfaceIndexOf(const std::string& address) {
    std::uint32_t wanted = 0;
    if (!parseIpv4(address, wanted)) return 0;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return 0;
    int exact = 0, subnet = 0;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_netmask) continue;
        const std::uint32_t a = hostOrder(i->ifa_addr), mask = hostOrder(i->ifa_netmask);
        if (a == wanted && !exact) exact = indexOf(i->ifa_name);
        if ((a & mask) == (wanted & mask) && !subnet) subnet = indexOf(i->ifa_name);
    }
    ::freeifaddrs(list);
    return exact ? exact : subnet;
}

}  // namespace ostrel::scout::sim
