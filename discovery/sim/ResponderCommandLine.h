#pragma once
// The command line of ostrel-discsim.
#include "DiscoveryResponder.h"

#include <optional>
#include <string>
#include <vector>

namespace ostrel::scout::sim {

inline constexpr const char* kResponderUsage =
    "usage: ostrel-discsim (--address A [--type CODE] [--mac MAC] [--firmware FW] | --device "
    "A,CODE,MAC,FW ...)\n"
    "                      [--listen ADDRESS] [--port N] [--reset-ms MS] [--log FILE]\n"
    "\n"
    "Simulated devices answering linkSCOUT's discovery requests.\n"
    "  --address A       one device with the IPv4 address A (an address of this machine)\n"
    "  --type CODE       its type code: OSTREL (default), TMNB, TMPC, TMRD, TMRE; others are not "
    "listed\n"
    "  --mac MAC         its MAC address (default 02:1A:34 and the last three numbers of A)\n"
    "  --firmware FW     its firmware version, 4 characters (default 2.15)\n"
    "  --device A,CODE,MAC,FW   one more device (repeatable; empty fields take the defaults)\n"
    "  --listen ADDRESS  where requests are received (default 0.0.0.0, which takes broadcasts)\n"
    "  --port N          the device port (default 61100; 0 picks a free one)\n"
    "  --reset-ms MS     how long a reset keeps a device off the network (default 3000)\n"
    "  --log FILE        also append every log line to FILE\n"
    "  --version         print the version and end\n"
    "  --help            this text\n";

struct ResponderCommandLine {
    ResponderOptions options;
    std::string logFile;
    bool help = false;
    bool version = false;
};

// "ostrel-discsim v26.0901": the program's name and the tool's version, as the other programs
// print theirs.
std::string responderVersionLine();

// nullopt with the reason in error when the command line is wrong.
std::optional<ResponderCommandLine> parseResponderCommandLine(const std::vector<std::string>& args,
                                                              std::string& error);

// The default MAC of a device: 02:1A:34 and the address's last three numbers.
std::string defaultMacFor(const std::string& address);

}  // namespace ostrel::scout::sim
