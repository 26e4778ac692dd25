#include "PortList.h"

#include "platform/UsbSerialDevices.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ostrel {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool containsNoCase(const std::string& haystack, const std::string& needle) {
    return lower(haystack).find(lower(needle)) != std::string::npos;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}

// The [SERIAL] Node<n> overrides, read from the file once: index n holds the node of port n,
// empty where no override is set.
std::vector<std::string> nodeOverrides(const Settings& settings) {
    std::vector<std::string> nodes(ports::kLastPort + 1);
    const auto entries =
        settings.file(SettingsFileId::Init).readSection(settings::kSerialPort.section);
    for (int n = ports::kFirstPort; n <= ports::kLastPort; ++n) {
        const std::string key = settings::kSerialNodeKeyPrefix + std::to_string(n);
        for (const auto& [k, v] : entries) {
            if (!equalNoCase(k, key)) continue;
            nodes[static_cast<std::size_t>(n)] = v.substr(0, settings::kSerialNodeMaxLength);
            break;  // the first line of a key counts
        }
    }
    return nodes;
}

std::string nodeOf(const std::vector<std::string>& overrides, int number) {
    const std::string& configured = overrides[static_cast<std::size_t>(number)];
    return configured.empty() ? ports::kDefaultNodePrefix + std::to_string(number - 1) : configured;
}

std::string canonicalOrSame(const std::string& path) {
    std::error_code ec;
    const auto c = std::filesystem::canonical(path, ec);
    return ec ? path : c.string();
}

int defaultRulePort(const std::string& node) {
    const std::string prefix = ports::kDefaultNodePrefix;
    if (node.rfind(prefix, 0) != 0 || node.size() == prefix.size()) return 0;
    const std::string digits = node.substr(prefix.size());
    if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
    return std::stoi(digits) + 1;
}

bool matches(const UsbSerialDevice& d, const std::string& service, const std::string& vid,
             const std::string& pid) {
    if (!service.empty()) {
        const std::string wanted =
            lower(service) == ports::kWindowsCdcService ? ports::kLinuxCdcDriver : service;
        if (!containsNoCase(d.driver, wanted)) return false;
    }
    const std::string hardwareId = d.hardwareId();
    if (!vid.empty() && !containsNoCase(hardwareId, "vid_" + vid)) return false;
    if (!pid.empty() && !containsNoCase(hardwareId, "&pid_" + pid)) return false;
    return true;
}

}  // namespace

std::string portName(int number) {
    return "COM" + std::to_string(number);
}

std::string nodeForPort(const Settings& settings, int number) {
    if (number < ports::kFirstPort || number > ports::kLastPort) return {};
    return nodeOf(nodeOverrides(settings), number);
}

namespace {

int portForNodeIn(const std::vector<std::string>& overrides, const std::string& node) {
    const std::string target = canonicalOrSame(node);
    for (int n = ports::kFirstPort; n <= ports::kLastPort; ++n) {
        const std::string& configured = overrides[static_cast<std::size_t>(n)];
        if (!configured.empty() && canonicalOrSame(configured) == target) return n;
    }
    return defaultRulePort(node);
}

}  // namespace

int portForNode(const Settings& settings, const std::string& node) {
    return portForNodeIn(nodeOverrides(settings), node);
}

PortFlags findDevicePorts(const Settings& settings, const std::string& service,
                          const std::string& vid, const std::string& pid, DebugLog* log) {
    PortFlags flags;
    const std::string root = settings.get(settings::kUsbSysfsRoot);
    const std::vector<std::string> overrides = nodeOverrides(settings);
    int index = 0;
    for (const UsbSerialDevice& d : listUsbSerialDevices(root)) {
        if (log) {
            log->value(index, d.description);
            log->value(index, d.hardwareId());
        }
        ++index;
        if (!matches(d, service, vid, pid)) continue;
        std::string name;
        if (!readTtyNodeName(root, d.ttyName, name)) break;  // devices after it are not examined
        if (name.empty()) continue;
        const int n = portForNodeIn(overrides, ports::kDevFolder + name);
        if (n > 0 && n <= ports::kMaxFlaggedPort) flags.set(static_cast<std::size_t>(n));
    }
    return flags;
}

PortListing listPorts(const Settings& settings, bool mainVersionChange, bool reconnectAfterReset,
                      const NodeProbe& probe, DebugLog* log) {
    const std::string service = settings.get(settings::kUsbSystem);
    const std::string vid = settings.get(settings::kUsbVid);
    const std::string pid = settings.get(settings::kUsbPid);
    const bool discover = !service.empty() || !vid.empty() || !pid.empty();
    PortFlags candidates =
        discover ? findDevicePorts(settings, service, vid, pid, log) : PortFlags().set();
    // A number the user pointed at a node of their choice (a simulated device, a converter) is
    // offered whatever USB discovery finds.
    const std::vector<std::string> overrides = nodeOverrides(settings);
    for (int n = ports::kFirstPort; n <= ports::kLastPort; ++n)
        if (!overrides[static_cast<std::size_t>(n)].empty())
            candidates.set(static_cast<std::size_t>(n));
    int chosen = settings.get(settings::kSerialPort);
    PortListing listing;
    for (int n = ports::kFirstPort; n <= ports::kLastPort; ++n) {
        if (!candidates.test(static_cast<std::size_t>(n))) continue;
        if (!probe(nodeOf(overrides, n))) continue;
        listing.numbers.push_back(n);
        if (mainVersionChange && chosen != n) {
            chosen = n;
            settings.set(settings::kSerialPort, n);
        }
        if (n == chosen) listing.selected = static_cast<int>(listing.numbers.size()) - 1;
    }
    listing.startAutoConnect = reconnectAfterReset && listing.selected >= 0;
    return listing;
}

}  // namespace ostrel
