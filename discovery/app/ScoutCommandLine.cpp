#include "ScoutCommandLine.h"

#include "ScoutVersion.h"
#include "core/VersionText.h"
#include "discovery/protocol/MacAddressText.h"
#include "platform/UdpSocket.h"

#include <cmath>
#include <cstdlib>

namespace ostrel::scout {
namespace {

using Action = ScoutCommand::Action;

struct CommandOption {
    const char* name;
    Action action;
};
// A name added here must also be added to takesValue in the parser, or it is refused as unknown
// before this table is searched.
constexpr CommandOption kCommandOptions[] = {
    {"--reset", Action::Reset},
    {"--dhcp", Action::Dhcp},
    {"--cloud", Action::Cloud},
};

// Seconds, with a fraction if wanted, to whole milliseconds.
bool parseSeconds(const std::string& text, int& ms) {
    // Letting only digits and dots through keeps out what strtod would otherwise accept: signs,
    // leading spaces, exponents such as 1e3, hexadecimal and inf.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // strtod must use up the whole text: 1.2.3 stops at the second dot and a lone dot converts
    // nothing. A very long row of digits can overflow to infinity.
    if (end != text.c_str() + text.size() || !std::isfinite(seconds)) return false;
    const double value = std::round(seconds * 1000.0);
    // The range is checked before the cast, because converting a double too large for int is
    // undefined. 2.5 gives 2500, while 0.0004 rounds to 0 and is refused. On failure ms keeps its
    // old value.
    if (value < 1 || value > kMaxTimeoutMs) return false;
    ms = static_cast<int>(value);
    return true;
}

}  // namespace

std::string scoutVersionLine() {
    return std::string(kScoutProgram) + " " + std::string(kVersionText);
}

std::optional<ScoutCommand> parseScoutCommandLine(const std::vector<std::string>& args,
                                                  std::string& error) {
    ScoutCommand c;
    bool actionGiven = false, timeoutGiven = false;
    const auto setAction = [&](Action a, const std::string& option) {
        if (actionGiven) {
            error = option + ": only one of --list, --reset, --dhcp and --cloud at a time";
            return false;
        }
        actionGiven = true;
        c.action = a;
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            c.action = Action::Help;
            return c;
        }
        if (a == "--version") {
            c.action = Action::Version;
            return c;
        }
        if (a == "--all-adapters") {
            c.allAdapters = true;
            continue;
        }
        if (a == "--list") {
            if (!setAction(Action::List, a)) return std::nullopt;
            continue;
        }
        if (a == "--json") {
            c.json = true;
            continue;
        }
        const bool takesValue = a == "--address" || a == "--timeout" || a == "--reset" ||
                                a == "--dhcp" || a == "--cloud";
        if (!takesValue) {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        if (a == "--address") {
            std::uint32_t ignored = 0;
            if (!parseIpv4(v, ignored)) {
                error = "not an IPv4 address: '" + v + "'";
                return std::nullopt;
            }
            c.address = v;
        } else if (a == "--timeout") {
            if (!parseSeconds(v, c.timeoutMs)) {
                error = "not a number of seconds between 0.001 and 3600: '" + v + "'";
                return std::nullopt;
            }
            timeoutGiven = true;
        } else {
            for (const CommandOption& o : kCommandOptions)
                if (a == o.name && !setAction(o.action, a)) return std::nullopt;
            if (!parseStrictMac(v)) {
                error = "not a MAC address: '" + v +
                        "' (give 12 hexadecimal digits: " + kStrictMacForms + ")";
                return std::nullopt;
            }
            c.mac = v;
        }
    }
    if (!actionGiven && (c.json || timeoutGiven || !c.address.empty())) {
        error = "--json, --address and --timeout go with --list (or --address with a command)";
        return std::nullopt;
    }
    if (c.action != Action::List && (c.json || timeoutGiven)) {
        error = "--json and --timeout go with --list";
        return std::nullopt;
    }
    return c;
}

}  // namespace ostrel::scout
