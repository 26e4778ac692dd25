#pragma once
// Which local interface a simulated device sits on, so it hears only the broadcasts of its own
// network, as a real device does, and which subnet it is on there.
#include <string>

namespace ostrel::scout::sim {

struct LocalInterface {
    int index = 0;        // 0 when no interface holds the address
    std::string netmask;  // dotted; empty when unknown
};

// The interface with this address, else the one whose subnet holds it.
LocalInterface localInterfaceOf(const std::string& address);

}  // namespace ostrel::scout::sim
