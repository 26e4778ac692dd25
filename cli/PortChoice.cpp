/*
 * Pairs port numbers with device nodes, using the [SERIAL] settings as the table between them.
 * resolvePort fills in both halves or gives an error, and rememberPort can then store that pair.
 */
#include "PortChoice.h"

#include "core/Settings.h"
#include "device/link/PortList.h"

#include <charconv>

namespace ostrel::cli {
namespace {

// "5" or "COM5" gives 5; anything else 0.
int portNumberOf(const std::string& text) {
    std::string_view digits = text;
    // "COM" alone keeps its letters and so fails as a number; "Com5" fails too, as only the two
    // spellings are known.
    if (digits.size() > 3 && (digits.substr(0, 3) == "COM" || digits.substr(0, 3) == "com"))
        digits.remove_prefix(3);
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return number >= ports::kFirstPort && number <= ports::kLastPort ? number : 0;
}

// The key is passed by pointer, so use the setting within the expression that made the key.
TextSetting nodeSetting(const std::string& key) {
    return TextSetting{"SERIAL", key.c_str(), SettingsFileId::Init, "",
                       settings::kSerialNodeMaxLength};
}

std::string nodeKey(int number) {
    return settings::kSerialNodeKeyPrefix + std::to_string(number);
}

// The highest number without a [SERIAL] Node<n> of its own: where a new node is put.
int freeNumber(const Settings& s) {
    for (int n = ports::kLastPort; n >= ports::kFirstPort; --n)
        if (s.get(nodeSetting(nodeKey(n))).empty()) return n;
    return 0;
}

}  // namespace

bool resolvePort(const Settings& s, const std::string& port, PortChoice& choice,
                 std::string& error) {
    choice = {};
    if (port.find('/') != std::string::npos) {
        choice.node = port;
        const int known = portForNode(s, port);
        // A number that already leads to the node is kept. Otherwise a free one is borrowed, and
        // with none free it is 0 and the choice fails below.
        choice.number = known != 0 ? known : freeNumber(s);
    } else {
        choice.number = port.empty() ? s.get(settings::kSerialPort) : portNumberOf(port);
        // The remembered setting has not been range-checked yet, unlike a typed number.
        if (choice.number < ports::kFirstPort || choice.number > ports::kLastPort)
            choice.number = 0;
        if (choice.number != 0) choice.node = nodeForPort(s, choice.number);
    }
    if (choice.number != 0 && !choice.node.empty()) return true;
    error = port.empty() ? "No port chosen: give --port N, COMn or a device node"
                         : "Not a port: " + port;
    return false;
}

bool rememberPort(const Settings& s, const PortChoice& choice) {
    // The node goes first: if storing it fails, the remembered port number stays unchanged.
    if (nodeForPort(s, choice.number) != choice.node &&
        !s.set(nodeSetting(nodeKey(choice.number)), choice.node))
        return false;
    return s.set(settings::kSerialPort, choice.number);
}

}  // namespace ostrel::cli
