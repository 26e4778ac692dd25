#pragma once
// The command line of ostrel-relaysim.
#include "relaysim/RelayDevice.h"
#include "relaysim/RelayWorld.h"

#include <optional>
#include <string>
#include <vector>

namespace ostrel::relaysim {

// The built-in relay's ports: HUBX mode and the plain mode.
inline constexpr int kHubxPort = 29199;
inline constexpr int kPlainPort = 23244;

struct RelayArguments {
    std::string listenAddress = "127.0.0.1";
    int port = -1;  // -1: the port of the mode; 0: one the system chooses
    bool hubxMode = true;
    std::string keyHex;  // a custom key (32 hexadecimal digits); empty: the built-in key
    std::vector<RelayDeviceSpec> devices;
    std::optional<FirmwareOffer> firmware;
    RelayFaults faults;
    std::string controlFile;
    int resetDelayMs = 1000;
    int firmwareStepMs = 200;
    std::string
        configDir;  // config-gen1.ini and config-gen2.ini; empty: devsim/ beside the program
    bool help = false;

    int effectivePort() const { return port >= 0 ? port : (hubxMode ? kHubxPort : kPlainPort); }
};

// False with a message for bad input. --devices FILE is read here (one device a line, as
// --device takes it; empty lines and lines beginning with "#" skipped).
bool parseRelayArguments(const std::vector<std::string>& args, RelayArguments& out,
                         std::string& error);

// The devices of a device file's text.
bool parseDeviceList(const std::string& text, std::vector<RelayDeviceSpec>& devices,
                     std::string& error);

std::string relayUsage();

}  // namespace ostrel::relaysim
