#pragma once
// The subnet broadcast address of an adapter.
#include <string>

namespace ostrel::scout {

// The address with every host bit of the netmask set ("192.168.1.37" with "255.255.255.0"
// gives "192.168.1.255", with "255.255.0.0" "192.168.255.255"). Without a usable netmask the
// last number is replaced by 255, as for a /24 network. Empty when the address is not a
// dotted IPv4 address.
std::string broadcastAddressOf(const std::string& address, const std::string& netmask);

}  // namespace ostrel::scout
