#pragma once
// The serial ports offered on the Connection page, named "COM1" to "COM98" as the device's
// users know them. Port number n is the device node /dev/ttyACM<n-1> (the first USB CDC ACM
// device is COM1), unless [SERIAL] Node<n> points it at another node, such as the simulator's
// pseudo-terminal. Discovery reads sysfs ([USB] SysfsRoot) and keeps the ports of USB devices
// that match [USB] System, VID and PID.
#include "core/DebugLog.h"
#include "core/Settings.h"

#include <bitset>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {

namespace ports {
inline constexpr int kFirstPort = 1;
inline constexpr int kLastPort = 98;
inline constexpr int kMaxFlaggedPort = 99;
inline constexpr const char* kDefaultNodePrefix = "/dev/ttyACM";
inline constexpr const char* kDevFolder = "/dev/";
// The Windows driver service name of USB CDC devices, and the Linux driver it stands for.
inline constexpr const char* kWindowsCdcService = "usbser";
inline constexpr const char* kLinuxCdcDriver = "cdc_acm";
}  // namespace ports

using PortFlags = std::bitset<ports::kMaxFlaggedPort + 1>;
using NodeProbe = std::function<bool(const std::string& node)>;

// "COM%d"
std::string portName(int number);
// The node of port n: [SERIAL] Node<n>, else /dev/ttyACM<n-1>. Empty outside 1 to 98.
std::string nodeForPort(const Settings& settings, int number);
// The port number of a device node: a Node<n> setting that leads to it, else the default
// rule; 0 when neither applies.
int portForNode(const Settings& settings, const std::string& node);

// FindDevicePorts: flags the port numbers of present USB serial devices whose driver contains
// the service name ("usbser" means cdc_acm) and whose hardware ID contains "vid_" + VID and
// "&pid_" + PID, all without regard to case; empty settings match everything. A matching
// device whose attributes cannot be read ends the search.
PortFlags findDevicePorts(const Settings& settings, const std::string& service,
                          const std::string& vid, const std::string& pid, DebugLog* log);

struct PortListing {
    std::vector<int> numbers;  // ascending
    int selected = -1;         // index into numbers of the chosen port, -1 when not listed
    bool startAutoConnect = false;
};

// ListPorts: candidates from discovery (or every number when [USB] System, VID and PID are all
// empty), each listed when the probe says its node can be opened. With mainVersionChange the
// last listed port becomes the chosen port ([SERIAL] Port is written).
PortListing listPorts(const Settings& settings, bool mainVersionChange, bool reconnectAfterReset,
                      const NodeProbe& probe, DebugLog* log);

}  // namespace ostrel
