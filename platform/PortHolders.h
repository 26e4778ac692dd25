#pragma once
// Whether a serial device node is there and whether some process holds it, found out without
// opening it: opening a tty raises DTR and RTS and closing drops them, which a USB CDC device
// sees as a host coming and going, so a port watch must never open the node.
#include <string>

namespace ostrel {

// The node exists and is a character device (symbolic links are followed).
bool isNodePresent(const std::string& node);

// A process (this one included) holds the node: a flock entry in <proc>/locks on its inode,
// or an open descriptor in <proc>/<pid>/fd that leads to it. Processes whose descriptors we may
// not read are missed; serial tools that flock the port are still seen.
bool isNodeHeld(const std::string& node, const std::string& procRoot = "/proc");

// Present and held by nobody: the node can be opened.
bool probeNode(const std::string& node);

}  // namespace ostrel
