#pragma once
// The command line of ostrel-relaysim.
#include "relaysim/GeneratedDevices.h"
#include "relaysim/RelayDevice.h"
#include "relaysim/RelayWorld.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::relaysim {

// The built-in relay's ports: HUBX mode and the plain mode.
inline constexpr int kHubxPort = 29199;
inline constexpr int kPlainPort = 23244;
// The largest configuration --config-size pads to.
inline constexpr std::size_t kMaxConfigSize = 1 << 20;

struct RelayArguments {
    std::string listenAddress = "127.0.0.1";
    int port = -1;  // -1: the port of the mode; 0: one the system chooses
    bool hubxMode = true;
    std::string keyHex;  // a custom key (32 hexadecimal digits); empty: the built-in key
    std::vector<RelayDeviceSpec> devices;  // the given ones, then the generated ones
    FleetRequest fleet;                    // --devices N and its companions
    std::optional<FirmwareOffer> firmware;
    RelayFaults faults;
    std::string controlFile;
    int resetDelayMs = 1000;
    int firmwareStepMs = 200;
    std::string
        configDir;  // config-gen1.ini and config-gen2.ini; empty: devsim/ beside the program
    std::size_t configSize = 0;
    int delayMs = 0;
    int maxSessions = 0;  // per client address; 0: no limit
    bool listDevices = false;
    std::string writeDevicesFile;
    bool help = false;
    bool version = false;

    int effectivePort() const { return port >= 0 ? port : (hubxMode ? kHubxPort : kPlainPort); }
};

// False with a message for bad input. --devices FILE is read here (one device a line, as
// --device takes it; empty lines and lines beginning with "#" skipped), and the devices of
// --devices N are made up here, after the given ones.
bool parseRelayArguments(const std::vector<std::string>& args, RelayArguments& out,
                         std::string& error);

// The devices of a device file's text.
bool parseDeviceList(const std::string& text, std::vector<RelayDeviceSpec>& devices,
                     std::string& error);

std::string relayUsage();
std::string relayVersionLine();

}  // namespace ostrel::relaysim
