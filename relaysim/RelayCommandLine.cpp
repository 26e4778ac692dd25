#include "relaysim/RelayCommandLine.h"

#include "relaysim/RelayControl.h"

#include "core/VersionText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace ostrel::relaysim {
namespace {

bool parseNumber(const std::string& text, int low, int high, int& value) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high) return false;
    value = n;
    return true;
}

bool parseUnsigned(const std::string& text, std::uint64_t& value) {
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = n;
    return true;
}

bool parseShare(const std::string& text, double& share) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= 1))
        return false;
    share = value;
    return true;
}

bool isNumber(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

bool isHexKey(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

bool readDeviceFile(const std::string& path, std::vector<RelayDeviceSpec>& devices,
                    std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the device file " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseDeviceList(text.str(), devices, error);
}

// One option with its value; false with a message when either is bad.
bool takeOption(const std::string& name, const std::string& value, RelayArguments& out,
                std::string& error) {
    constexpr int kMaxMs = 600000;
    if (name == "--listen") {
        out.listenAddress = value;
    } else if (name == "--port") {
        if (!parseNumber(value, 0, 65535, out.port)) error = "bad port '" + value + "'";
    } else if (name == "--mode") {
        if (value != "hubx" && value != "plain") error = "mode is hubx or plain";
        out.hubxMode = value == "hubx";
    } else if (name == "--key") {
        if (!isHexKey(value)) error = "a key is 32 hexadecimal digits";
        out.keyHex = value;
    } else if (name == "--device") {
        RelayDeviceSpec spec;
        if (parseDeviceSpec(value, spec, error)) out.devices.push_back(spec);
    } else if (name == "--devices" && isNumber(value)) {
        if (!parseNumber(value, 0, kMaxGeneratedDevices, out.fleet.count))
            error = "at most " + std::to_string(kMaxGeneratedDevices) + " generated devices";
    } else if (name == "--devices") {
        readDeviceFile(value, out.devices, error);
    } else if (name == "--seed") {
        if (!parseUnsigned(value, out.fleet.seed)) error = "bad seed '" + value + "'";
    } else if (name == "--generated-password") {
        if (value.empty() || value.find_first_of(" \t") != std::string::npos)
            error = "a generated device's password is one word";
        out.fleet.password = value;
    } else if (name == "--offline-share") {
        if (!parseShare(value, out.fleet.shares.offline)) error = "a share is from 0 to 1";
    } else if (name == "--refuse-share") {
        if (!parseShare(value, out.fleet.shares.refuseLogin)) error = "a share is from 0 to 1";
    } else if (name == "--fail-upload-share") {
        if (!parseShare(value, out.fleet.shares.failUpload)) error = "a share is from 0 to 1";
    } else if (name == "--write-devices") {
        out.writeDevicesFile = value;
    } else if (name == "--config-size") {
        int size = 0;
        if (!parseNumber(value, 0, static_cast<int>(kMaxConfigSize), size))
            error = "a configuration size is at most " + std::to_string(kMaxConfigSize) + " bytes";
        out.configSize = static_cast<std::size_t>(size);
    } else if (name == "--delay-ms") {
        if (!parseNumber(value, 0, kMaxMs, out.delayMs)) error = "bad answer delay";
    } else if (name == "--max-sessions") {
        if (!parseNumber(value, 0, 1 << 20, out.maxSessions)) error = "bad session limit";
    } else if (name == "--firmware") {
        FirmwareOffer offer;
        if (parseFirmwareOffer(value, offer, error)) out.firmware = offer;
    } else if (name == "--fault") {
        applyFault(value, out.faults, error);
    } else if (name == "--split-at") {
        if (!parseNumber(value, 0, 1 << 20, out.faults.splitAt)) error = "bad split point";
    } else if (name == "--split-pause") {
        if (!parseNumber(value, 0, kMaxMs, out.faults.splitPauseMs)) error = "bad pause";
    } else if (name == "--config-dir") {
        out.configDir = value;
    } else if (name == "--control") {
        out.controlFile = value;
    } else if (name == "--reset-delay") {
        if (!parseNumber(value, 0, kMaxMs, out.resetDelayMs)) error = "bad reset delay";
    } else if (name == "--firmware-step") {
        if (!parseNumber(value, 0, kMaxMs, out.firmwareStepMs)) error = "bad firmware step";
    } else {
        error = "unknown option " + name;
    }
    return error.empty();
}

// The devices of --devices N after the given ones, whose codes they keep clear of.
bool addGeneratedDevices(RelayArguments& args, std::string& error) {
    const DeviceShares& shares = args.fleet.shares;
    const double total = shares.offline + shares.refuseLogin + shares.failUpload;
    if (total > 0 && args.fleet.count == 0) {
        error = "the shares are of generated devices: give --devices N";
        return false;
    }
    constexpr double kRoundingSlack = 1e-9;
    if (total > 1 + kRoundingSlack) {
        error = "the shares add up to more than 1";
        return false;
    }
    if (args.fleet.count == 0) return true;
    for (RelayDeviceSpec& spec : generateDevices(args.fleet, args.devices))
        args.devices.push_back(std::move(spec));
    return true;
}

}  // namespace

bool parseDeviceList(const std::string& text, std::vector<RelayDeviceSpec>& devices,
                     std::string& error) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        RelayDeviceSpec spec;
        if (!parseDeviceSpec(line, spec, error)) return false;
        devices.push_back(spec);
    }
    return true;
}

bool parseRelayArguments(const std::vector<std::string>& args, RelayArguments& out,
                         std::string& error) {
    RelayArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            parsed.help = true;
            continue;
        }
        if (name == "--version") {
            parsed.version = true;
            continue;
        }
        if (name == "--coalesce") {
            parsed.faults.coalesce = true;
            continue;
        }
        if (name == "--list-devices") {
            parsed.listDevices = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown option " + name;
            return false;
        }
        if (!takeOption(name, args[++i], parsed, error)) return false;
    }
    if (!addGeneratedDevices(parsed, error)) return false;
    out = std::move(parsed);
    return true;
}

std::string relayUsage() {
    return "usage: ostrel-relaysim [options]\n"
           "  --listen ADDR        address to listen on (default 127.0.0.1)\n"
           "  --port N             port (default 29199 in hubx mode, 23244 in plain mode;\n"
           "                       0: one the system chooses)\n"
           "  --mode hubx|plain    which built-in key of the shipped settings (default hubx)\n"
           "  --key HEX32          a custom relay key in place of the built-in one\n"
           "  --device SPEC        a device: CODE[,gen=1|2][,password=P][,admin=needed|allowed]\n"
           "                       [,offline][,programmed][,state=N]\n"
           "                       [,refuse-login][,fail-upload][,silent] (repeatable)\n"
           "  --devices FILE       devices, one SPEC a line (a file named by digits: ./NAME)\n"
           "  --devices N          N more devices made up from the seed (at most 100000)\n"
           "  --seed S             the seed of --devices N (default 1)\n"
           "  --generated-password P  every made-up device's password (default: six digits\n"
           "                       of its own)\n"
           "  --offline-share P    the fraction (0 to 1) of made-up devices that are offline\n"
           "  --refuse-share P     ... that refuse every login\n"
           "  --fail-upload-share P  ... that drop off halfway through every upload\n"
           "  --list-devices       print every device as \"CODE PASSWORD GEN\" (and its\n"
           "                       behaviour) and end\n"
           "  --write-devices FILE  the same lines into FILE (only its owner may read\n"
           "                       it), written before it listens\n"
           "  --config-size BYTES  every device's configuration padded to BYTES\n"
           "  --delay-ms MS        every answer leaves MS after the frame it answers\n"
           "  --max-sessions N     at most N connections served at once per client address;\n"
           "                       a device on a connection beyond them answers \"[#,8]\"\n"
           "  --firmware VVVV;FILE the firmware the relay offers\n"
           "  --fault NAME[:N]     a fault switch (repeatable), one of:\n" +
           faultUsage() +
           "  --split-at N         every write goes out in two parts, split after N bytes\n"
           "  --split-pause MS     pause between the two parts (default 50)\n"
           "  --coalesce           the frames of one answer go out in one write\n"
           "  --control FILE       follow FILE for control lines:\n" +
           controlUsage() +
           "  --reset-delay MS     how long a device is away during a reset (default 1000)\n"
           "  --firmware-step MS   between two upgrade progress frames (default 200)\n"
           "  --config-dir DIR     the devices' default configurations config-gen1.ini and\n"
           "                       config-gen2.ini (default: devsim/ beside the program)\n"
           "  --version            print the version and end\n";
}

std::string relayVersionLine() {
    return "ostrel-relaysim " + std::string(kVersionText) + "\n";
}

}  // namespace ostrel::relaysim
