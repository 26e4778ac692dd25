#include "relaysim/RelayFaults.h"

#include <charconv>

namespace ostrel::relaysim {
namespace {

bool parseCount(std::string_view text, int& value) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 1) return false;
    value = n;
    return true;
}

struct CountedFault {
    const char* name;
    int RelayFaults::*field;
};

constexpr CountedFault kCounted[] = {
    {"truncate", &RelayFaults::truncateFrame},
    {"zero-length", &RelayFaults::zeroLengthFrame},
    {"long-length", &RelayFaults::longFrame},
    {"reset", &RelayFaults::resetAtFrame},
    {"stall", &RelayFaults::stallFromClientFrame},
    {"fail-every", &RelayFaults::failEvery},
    {"late", &RelayFaults::lateAnswer},
};

struct FlagFault {
    const char* name;
    bool RelayFaults::*field;
};

constexpr FlagFault kFlags[] = {
    {"wrong-id", &RelayFaults::wrongEchoedId},
    {"refuse-login", &RelayFaults::refuseLogin},
    {"refuse-permission", &RelayFaults::refusePermission},
    {"firmware-stop", &RelayFaults::firmwareStop},
    {"upload-crc", &RelayFaults::spoilUploadCrc},
};

}  // namespace

bool applyFault(std::string_view text, RelayFaults& faults, std::string& error) {
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    if (name == "fail-param") {
        const std::string_view names =
            colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
        if (names.find(':') == std::string_view::npos) {
            error = "fault 'fail-param' names SECTION:PARAMETER";
            return false;
        }
        faults.failParameter = std::string(names);
        return true;
    }
    for (const CountedFault& fault : kCounted) {
        if (name != fault.name) continue;
        int n = 1;
        if (colon != std::string_view::npos && !parseCount(text.substr(colon + 1), n)) {
            error = "bad frame number in fault '" + std::string(text) + "'";
            return false;
        }
        faults.*fault.field = n;
        return true;
    }
    for (const FlagFault& fault : kFlags) {
        if (name != fault.name) continue;
        if (colon != std::string_view::npos) {
            error = "fault '" + std::string(name) + "' takes no number";
            return false;
        }
        faults.*fault.field = true;
        return true;
    }
    error = "unknown fault '" + std::string(text) + "'";
    return false;
}

std::string faultUsage() {
    return "  truncate[:N]       frame N (default 1) stops halfway through its payload\n"
           "  zero-length[:N]    frame N is replaced by a length field of 0\n"
           "  long-length[:N]    frame N carries a payload of 5136 bytes (above 5120)\n"
           "  reset[:N]          the connection is reset (RST) in place of frame N\n"
           "  stall[:N]          from client frame N on nothing is answered\n"
           "  wrong-id           the echoed device ID is not the one asked for\n"
           "  refuse-login       every login is refused (+|0)\n"
           "  refuse-permission  every permission request is refused (PRG|0)\n"
           "  firmware-stop      the relay stops every upgrade itself ($FW|STOP)\n"
           "  fail-every:N       every Nth parameter request is refused (<FAIL)\n"
           "  fail-param:S:P     every request for parameter P of section S is refused\n"
           "  late:N             the answer to the Nth parameter read comes after the next one\n"
           "  upload-crc         the configuration upload is announced with a wrong checksum\n"
           "Frames count from 1, the answer to the first heartbeat, on each connection.\n";
}

}  // namespace ostrel::relaysim
