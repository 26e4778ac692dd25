#pragma once
// The port a command line names: --port N, COMn or a device node, else the port the window
// remembered. Resolving changes no setting; only `ports --remember` stores a choice.
#include <string>

namespace ostrel {
class Settings;
}

namespace ostrel::cli {

struct PortChoice {
    int number = 0;    // COM<number>, as the logs and messages name it
    std::string node;  // the device node to open
};

// False with a message for text that names no port.
bool resolvePort(const Settings& settings, const std::string& port, PortChoice& choice,
                 std::string& error);
// Stores the choice as the Connection page does: [SERIAL] Port, and a Node<n> when no number
// leads to the node yet.
bool rememberPort(const Settings& settings, const PortChoice& choice);

}  // namespace ostrel::cli
