#include "relaysim/RelayCommandLine.h"

#include "relaysim/RelayControl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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
    } else if (name == "--devices") {
        readDeviceFile(value, out.devices, error);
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
        if (name == "--coalesce") {
            parsed.faults.coalesce = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown option " + name;
            return false;
        }
        if (!takeOption(name, args[++i], parsed, error)) return false;
    }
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
           "                       [,offline][,programmed][,state=N] (repeatable)\n"
           "  --devices FILE       devices, one SPEC a line\n"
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
           "                       config-gen2.ini (default: devsim/ beside the program)\n";
}

}  // namespace ostrel::relaysim
