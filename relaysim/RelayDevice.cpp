#include "relaysim/RelayDevice.h"

#include "core/Checksums.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace ostrel::relaysim {
namespace {

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool parseInt(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool applyOption(std::string_view option, RelayDeviceSpec& spec, std::string& error) {
    const std::size_t eq = option.find('=');
    const std::string_view name = option.substr(0, eq);
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : option.substr(eq + 1);
    if (name == "offline" && eq == std::string_view::npos) {
        spec.offline = true;
    } else if (name == "programmed" && eq == std::string_view::npos) {
        spec.programmed = true;
    } else if (name == "refuse-login" && eq == std::string_view::npos) {
        spec.refuseLogin = true;
    } else if (name == "fail-upload" && eq == std::string_view::npos) {
        spec.failUpload = true;
    } else if (name == "silent" && eq == std::string_view::npos) {
        spec.silent = true;
    } else if (name == "gen" && (value == "1" || value == "2")) {
        spec.generation = value[0] - '0';
    } else if (name == "password" && eq != std::string_view::npos) {
        spec.password = std::string(value);
    } else if (name == "admin" && (value == "needed" || value == "allowed")) {
        spec.adminNeeded = value == "needed";
    } else if (name == "state") {
        int n = 0;
        if (!parseInt(value, n) || n < 0) {
            error = "bad device state '" + std::string(value) + "'";
            return false;
        }
        spec.state = n;
    } else {
        error = "unknown device option '" + std::string(option) + "'";
        return false;
    }
    return true;
}

// The first-generation and second-generation answers share their form; the values differ.
struct GenerationValues {
    const char* imei;
    const char* firmware;
    const char* version;
    const char* build;
    const char* serialPrefix;
    const char* ccid1;
    const char* ccid2;
};

constexpr GenerationValues kGen1{"356938035643809",     "OSTREL", "1.23", "P612", "OST1",
                                 "8936300000001234567", "-"};
constexpr GenerationValues kGen2{
    "861536030123456",    "OSTREL", "2.05", "PA03", "OST2", "8936300000007654321",
    "8936300000007654322"};

const GenerationValues& valuesOf(int generation) {
    return generation == 1 ? kGen1 : kGen2;
}

// Five sample events, received from 4 October 2025 on, each acknowledged on path A a few
// seconds later: a periodic test, a burglary and its restore, a mains failure, a test report.
std::vector<RelayEvent> sampleEvents() {
    constexpr std::int64_t kFirst = 1759570200;
    return {
        {1, 64, "160201000", kFirst, kFirst + 3},
        {2, 32, "113001003", kFirst + 3600, kFirst + 3604},
        {3, 32, "313001003", kFirst + 3700, kFirst + 3702},
        {4, 16, "130100000", kFirst + 7200, 0},
        {5, 64, "160201000", kFirst + 86400, kFirst + 86402},
    };
}

}  // namespace

bool deviceCodeIsValid(std::string_view code) {
    if (!std::all_of(code.begin(), code.end(), isHex)) return false;
    if (code.size() == 6) return code.substr(0, 4) == "8100" || code.substr(0, 4) == "8101";
    if (code.size() < 8) return false;
    std::uint8_t bytes[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        unsigned value = 0;
        std::from_chars(code.data() + 2 * i, code.data() + 2 * i + 2, value, 16);
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    return crc8(bytes, 3) == bytes[3];
}

bool parseDeviceSpec(std::string_view text, RelayDeviceSpec& spec, std::string& error) {
    RelayDeviceSpec parsed;
    const std::size_t comma = text.find(',');
    parsed.code = upper(text.substr(0, comma));
    if (!deviceCodeIsValid(parsed.code)) {
        error = "device code '" + parsed.code +
                "' is not one the tool accepts (8 hexadecimal digits with their check byte, "
                "or 6 beginning 8100 or 8101)";
        return false;
    }
    std::string_view rest =
        comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    while (!rest.empty()) {
        const std::size_t next = rest.find(',');
        if (!applyOption(rest.substr(0, next), parsed, error)) return false;
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    spec = std::move(parsed);
    return true;
}

RelayDevice::RelayDevice(RelayDeviceSpec spec)
    : m_spec(std::move(spec)),
      m_build(valuesOf(m_spec.generation).build),
      m_events(sampleEvents()) {}

std::string RelayDevice::idDigits() const {
    return m_spec.code.substr(0, 6);
}

int RelayDevice::stateBits() const {
    if (m_spec.state) return *m_spec.state;
    int bits = m_spec.offline ? 0 : kStateOnline;
    if (!m_spec.adminNeeded) bits |= kStateNoAdminNeeded;
    if (m_spec.programmed) bits |= kStateBeingProgrammed;
    return bits;
}

std::string RelayDevice::imeiToken() const {
    return std::string(";|") + valuesOf(m_spec.generation).imei;
}

std::vector<std::string> RelayDevice::identityTokens() const {
    const GenerationValues& v = valuesOf(m_spec.generation);
    return {std::string("T|") + v.firmware,
            std::string("V|") + v.version,
            "F|" + m_build,
            std::string("Z|") + v.serialPrefix + "-" + m_spec.code,
            std::string("S1|") + v.ccid1,
            std::string("S2|") + v.ccid2};
}

std::vector<std::string> RelayDevice::statusTokens() const {
    // The device of the USB simulator's starting state: Ethernet up, the modem on the working
    // SIM, server 1 and path A working, the cloud over Ethernet, power 12.1 V, inputs idle.
    const bool sim1 = m_workingSim == 1;
    const char* channels = m_spec.generation == 1 ? "100000001000" : "100010000000";
    return {std::string("STCH|") + channels,
            "STSRV|1,0,0,0,",
            "STPATH|1,B,B,B,",
            "STETH|1,1,1,1,1",
            "G|0",
            "W|0",
            "WL|-67",
            sim1 ? "M|4G" : "M|2G",
            sim1 ? "ML|23" : "ML|17",
            sim1 ? "C|21670" : "C|21630",
            "N1|21670",
            "N2|21630",
            "Q|12.1",
            "IO|00000000/00/0",
            "STTIME|0"};
}

std::vector<std::string> RelayDevice::eventTokens(int start, int count) const {
    std::vector<std::string> tokens;
    const int total = static_cast<int>(m_events.size());
    for (int i = std::max(start, 0); i < total && static_cast<int>(tokens.size()) < count; ++i) {
        const RelayEvent& e = m_events[static_cast<std::size_t>(total - 1 - i)];
        char text[96];
        std::snprintf(text, sizeof text, "<#%u|%d|0|%s|%lld|%lld", e.number, e.source,
                      e.contactId.c_str(), static_cast<long long>(e.receivedAt),
                      static_cast<long long>(e.pathAAt));
        tokens.emplace_back(text);
    }
    return tokens;
}

}  // namespace ostrel::relaysim
