#include "BroadcastAddress.h"

#include "core/Ipv4Text.h"
#include "platform/UdpSocket.h"

namespace ostrel::scout {
namespace {

constexpr std::uint32_t kClassCMask = 0xFFFFFF00;

}  // namespace

std::string broadcastAddressOf(const std::string& address, const std::string& netmask) {
    std::uint32_t host = 0, mask = 0;
    if (!parseIpv4(address, host)) return {};
    // A mask of nothing (0.0.0.0) or of the whole address (a point-to-point /32) has no
    // subnet to broadcast to.
    if (!parseIpv4(netmask, mask) || mask == 0 || mask == 0xFFFFFFFF) mask = kClassCMask;
    return ipv4ToText(host | ~mask);
}

}  // namespace ostrel::scout
