#pragma once
// linkSCOUT's command line. Without arguments it opens its window; the options run one
// discovery or send one command without a window.
#include <optional>
#include <string>
#include <vector>

namespace ostrel::scout {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kMaxTimeoutMs = 3600 * 1000;
// Every line that reports a failure starts with it.
inline constexpr const char* kErrorPrefix = "error: ";

inline constexpr const char* kScoutUsage =
    "usage: linkscout [--all-adapters]     open the window\n"
    "       linkscout --list [--json] [--address A] [--all-adapters] [--timeout S]\n"
    "       linkscout --reset MAC [--address A] [--all-adapters]\n"
    "       linkscout --dhcp MAC [--address A] [--all-adapters]\n"
    "       linkscout --cloud MAC [--address A] [--all-adapters]\n"
    "       linkscout --version | --help\n"
    "\n"
    "  --list         search the adapter's network once and print the devices found\n"
    "  --json         print them as a JSON array\n"
    "  --address A    the adapter address to work on (default: the window's default choice)\n"
    "  --all-adapters let the default choice and the window's list take adapters without a\n"
    "                 gateway too (init.ini [SERVER] IsGateway=0, for this run)\n"
    "  --timeout S    seconds to wait for answers (default 5)\n"
    "  --reset MAC    restart the device with this MAC address\n"
    "  --dhcp MAC     switch the device to DHCP\n"
    "  --cloud MAC    ask the device to connect to the cloud relay\n"
    "  MAC            12 hexadecimal digits: 021A3456789C, 02:1A:34:56:78:9C or 02-1A-34-56-78-9C\n"
    "  --version      print the version and end\n"
    "  --help         this text\n"
    "\n"
    "Exit code: 0 success, 1 the network could not be used, 2 a wrong command line.\n";

struct ScoutCommand {
    enum class Action { Window, Help, Version, List, Reset, Dhcp, Cloud };
    Action action = Action::Window;
    bool json = false;
    bool allAdapters = false;  // the "Gateway" filter starts off, whatever init.ini says
    std::string address;       // empty: the default choice
    int timeoutMs = 5000;
    std::string mac;
};

// "linkscout v26.0901": the program's name and the tool's version, as ostrel-cli prints its own.
std::string scoutVersionLine();

// nullopt with the reason in error when the command line is wrong.
std::optional<ScoutCommand> parseScoutCommandLine(const std::vector<std::string>& args,
                                                  std::string& error);

}  // namespace ostrel::scout
