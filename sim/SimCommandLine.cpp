#include "sim/SimCommandLine.h"

#include "core/VersionText.h"

#include <cctype>
#include <cstdlib>

namespace ostrel::sim {

namespace {

// Accepts plain decimal digits only, so signs and spaces are refused: "007" gives 7, "-1" and "+5"
// fail. On failure the output keeps its earlier value.
bool parseCount(const std::string& text, int& out) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so the conversion below cannot
    // overflow.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::atoi(text.c_str());
    return true;
}

bool isHex(const std::string& text) {
    // An empty text passes this loop untouched and is refused by the final return.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return !text.empty();
}

// "SECTION/NAME": both non-empty, without spaces or brackets (a device line could not name it).
bool parseDroppedParameter(const std::string& text, FaultSwitches& faults) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) return false;
    if (text.find_first_of(" []\t") != std::string::npos) return false;
    faults.dropParameterSection = text.substr(0, slash);
    faults.dropParameterName = text.substr(slash + 1);
    return true;
}

bool parseFault(const std::string& value, FaultSwitches& faults) {
    if (value == "checksum") return faults.wrongChecksum = true;
    if (value == "length") return faults.wrongLength = true;
    if (value == "download") return faults.failDownload = true;
    if (value == "old-firmware") return faults.keepFirmware = true;
    if (value == "drive-unmounted") return faults.driveUnmounted = true;
    if (value == "short-status") return faults.shortStatus = true;
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = value.substr(0, colon);
    if (kind == "drop-param") return parseDroppedParameter(value.substr(colon + 1), faults);
    if (kind == "stray-status") {
        faults.strayStatusAfter = value.substr(colon + 1);
        return !faults.strayStatusAfter.empty() &&
               faults.strayStatusAfter.find(' ') == std::string::npos;
    }
    int n = 0;
    if (!parseCount(value.substr(colon + 1), n) || n < 1) return false;
    if (kind == "drop")
        faults.dropReplyAt = n;
    else if (kind == "unplug")
        faults.unplugAt = n;
    else if (kind == "block")
        faults.rejectBlockAt = n;
    else
        return false;
    return true;
}

}  // namespace

std::string devSimUsage() {
    return "Usage: ostrel-devsim [options]\n"
           "A simulated device on a pseudo-terminal. The first line printed is the terminal's\n"
           "path; after each reset the new path is printed on a line of its own.\n"
           "\n"
           "  --generation 1|2      device generation (default 2)\n"
           "  --password TEXT       device password (default: the shipped default password)\n"
           "  --config FILE         configuration kept between runs (written by applyconfig)\n"
           "  --defaults FILE       default configuration text (default: "
           "devsim/config-gen<N>.ini)\n"
           "  --link PATH           keep a symbolic link at PATH pointing at the terminal\n"
           "  --chunk N             write replies in chunks of N bytes (default: whole replies)\n"
           "  --delay MS            pause between chunks (default 0)\n"
           "  --fault KIND          checksum | length | drop:N | unplug:N | block:N | download |\n"
           "                        old-firmware | drive-unmounted | short-status |\n"
           "                        stray-status:COMMAND | drop-param:SECTION/NAME\n"
           "                        (may be repeated)\n"
           "  --serial 6|8          print the serial number with 6 or 8 hexadecimal digits\n"
           "  --serial-hex XXXXXX   the six hexadecimal digits of the serial number\n"
           "  --unset-clock         the device clock has not been set yet\n"
           "  --status-lines        the live side runs: second generation TOOL> status lines,\n"
           "                        a new event every third step (both generations)\n"
           "  --status-interval MS  pause between status line batches (default 5000)\n"
           "  --control FILE        follow FILE: every line appended is a control line\n"
           "                        (a TOOL> line, send TEXT, or a named change; see docs)\n"
           "  --log-lines           second generation: device log lines inside replies\n"
           "  --reset-delay MS      how long the terminal is away during a reset (default 1000)\n"
           "  --replug MS           after an unplug fault, come back after MS (default: exit)\n"
           "  --drive DIR           second generation: \"drive 1\" shows DIR as the device drive\n"
           "  --disk-root DIR       where the drive is shown: DIR/dev/disk/by-label and\n"
           "                        DIR/proc/self/mountinfo (the tool's [FW] DriveRoot)\n"
           "  --make-firmware 1|2 OUT.xtf\n"
           "                        write a firmware image that the simulated device of that\n"
           "                        generation takes (a newer build than its own) and end\n"
           "  --version             print the version and end\n"
           "  --help                this text\n";
}

std::string devSimVersionLine() {
    return "ostrel-devsim " + std::string(kVersionText);
}

bool parseDevSimArguments(const std::vector<std::string>& args, DevSimArguments& out,
                          std::string& error) {
    int serialDigits = 6;
    std::string serialHex;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto needValue = [&](std::string& value) {
            if (i + 1 >= args.size()) {
                error = "missing value after " + arg;
                return false;
            }
            value = args[++i];
            return true;
        };
        const auto needCount = [&](int& value) {
            std::string text;
            if (!needValue(text)) return false;
            if (!parseCount(text, value)) {
                error = "not a number after " + arg + ": " + text;
                return false;
            }
            return true;
        };
        std::string value;
        int number = 0;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--make-firmware") {
            if (!needValue(value)) return false;
            if (value != "1" && value != "2") {
                error = "--make-firmware takes the generation (1 or 2) and the file to write";
                return false;
            }
            if (!needValue(out.makeFirmwarePath)) return false;
            out.makeFirmwareGeneration = value == "1" ? 1 : 2;
        } else if (arg == "--generation") {
            if (!needValue(value)) return false;
            if (value != "1" && value != "2") {
                error = "--generation takes 1 or 2";
                return false;
            }
            out.options.generation = value == "1" ? Generation::First : Generation::Second;
        } else if (arg == "--password") {
            if (!needValue(out.options.password)) return false;
            out.passwordGiven = true;
        } else if (arg == "--config") {
            if (!needValue(out.configFile)) return false;
        } else if (arg == "--defaults") {
            if (!needValue(out.defaultsFile)) return false;
        } else if (arg == "--link") {
            if (!needValue(out.linkPath)) return false;
        } else if (arg == "--chunk") {
            if (!needCount(number)) return false;
            out.options.chunkSize = static_cast<std::size_t>(number);
        } else if (arg == "--delay") {
            if (!needCount(out.delayMs)) return false;
        } else if (arg == "--fault") {
            if (!needValue(value)) return false;
            if (!parseFault(value, out.options.faults)) {
                error =
                    "unknown fault: " + value +
                    " (checksum, length, drop:N, unplug:N, block:N, download, old-firmware, "
                    "drive-unmounted, short-status, stray-status:COMMAND, drop-param:SECTION/NAME)";
                return false;
            }
        } else if (arg == "--serial") {
            if (!needCount(serialDigits)) return false;
            if (serialDigits != 6 && serialDigits != 8) {
                error = "--serial takes 6 or 8";
                return false;
            }
        } else if (arg == "--serial-hex") {
            if (!needValue(serialHex)) return false;
            if (serialHex.size() != 6 || !isHex(serialHex)) {
                error = "--serial-hex takes six hexadecimal digits";
                return false;
            }
        } else if (arg == "--unset-clock") {
            out.options.unsetClock = true;
        } else if (arg == "--status-lines") {
            out.options.statusLines = true;
        } else if (arg == "--status-interval") {
            if (!needCount(out.statusIntervalMs)) return false;
        } else if (arg == "--control") {
            if (!needValue(out.controlFile)) return false;
        } else if (arg == "--log-lines") {
            out.options.logLines = true;
        } else if (arg == "--reset-delay") {
            if (!needCount(out.resetDelayMs)) return false;
        } else if (arg == "--replug") {
            if (!needCount(out.replugMs)) return false;
        } else if (arg == "--drive") {
            if (!needValue(out.options.driveFolder)) return false;
        } else if (arg == "--disk-root") {
            if (!needValue(out.options.diskRoot)) return false;
        } else {
            error = "unknown option: " + arg;
            return false;
        }
    }
    out.options.identity = defaultIdentity(out.options.generation);
    out.options.identity.eightDigitSerial = serialDigits == 8;
    if (!serialHex.empty()) {
        for (char& c : serialHex)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out.options.identity.serialHex = serialHex;
    }
    return true;
}

}  // namespace ostrel::sim
