#pragma once
// Which local interface a simulated device sits on, so it hears only the broadcasts of its own
// network, as a real device does.
#include <string>

namespace ostrel::scout::sim {

// The index of the interface with this address, else of the one whose subnet holds it; 0 when
// no interface does.
int interfaceIndexOf(const std::string& address);

}  // namespace ostrel::scout::sim
