#include "StatusBlockV1.h"

#include "device/live/StatusCharacters.h"
#include "device/live/StatusText.h"

#include <cctype>

namespace ostrel {
namespace {

using namespace live_state;
constexpr std::string_view kBlockStart = "-------- Status Information --------\r\n";
constexpr std::string_view kBlockEnd = "-------- Status End --------\r\n";
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kValueOffset = 9;  // the ninth character separates
constexpr long kNoEventNumber = 65535;

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The text after `marker` up to its first blank.
std::string wordAfter(std::string_view value, std::string_view marker) {
    const std::size_t at = value.find(marker);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = value.substr(at + marker.size());
    return std::string(rest.substr(0, rest.find(' ')));
}

std::string itemName(std::string_view line) {
    const std::string_view name = line.substr(0, kNameWidth);
    if (name == "SIM0    ") return "SIM #1";
    if (name == "SIM1    ") return "SIM #2";
    if (name == "Path #5 ") return "Path Cloud";
    return std::string(trimmed(name));
}

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

void power(std::string_view v, LiveStatusRecord& r) {
    r.powerState = contains(v, "OK") ? kOk : kError;
    setLimitedText(r.powerText, std::string(v.substr(0, v.find(' '))),
                   LiveStatusRecord::kMaxPowerText);
}

void time(std::string_view v, LiveStatusRecord& r) {
    if (const auto clock = parseDeviceTime(v)) {
        r.hasDeviceClock = true;
        r.deviceClock = *clock;
    }
    if (contains(v, "(1)")) r.clockState = kOk;
}

void cloud(std::string_view v, LiveStatusRecord& r) {
    r.cloudLinks.fill(kNone);
    CloudMedium medium;
    if (contains(v, "(IP)"))
        medium = CloudMedium::Ethernet;
    else if (contains(v, "(WIFI)"))
        medium = CloudMedium::Wifi;
    else if (contains(v, "(MOBILE)"))
        medium = CloudMedium::Modem;
    else
        return;
    r.setCloudLink(medium, contains(v, "Connected") ? kOk : kError);
}

void ethernet(std::string_view v, LiveStatusRecord& r) {
    if (contains(v, "Connected")) {
        r.ethernetState = kOk;
        setLimitedText(r.ethernetIp, wordAfter(v, "IP:"), LiveStatusRecord::kMaxAddressText);
    } else {
        r.ethernetState = kNone;
    }
    r.dhcpState = !contains(v, "DHCP") ? kNone : contains(v, "DHCP: 0") ? kError : kOk;
}

void ethStat(std::string_view v, LiveStatusRecord& r) {
    const auto test = [&](std::string_view name, int& state) {
        const std::string on = std::string(name) + " (1)";
        const std::string off = std::string(name) + " (0)";
        state = contains(v, on) ? kOk : kNone;
        return contains(v, off);
    };
    r.ethernetState = contains(v, "IP (1)") ? kOk : kNone;
    const bool dhcpOff = test("DHCP", r.dhcpState);
    const bool lanOff = test("LAN", r.lanTestState);
    const bool wanOff = test("WAN", r.wanTestState);
    const bool dnsOff = test("DNS", r.dnsTestState);
    if (r.ethernetState != kOk) return;
    if (dhcpOff) r.dhcpState = kError;
    if (lanOff) r.lanTestState = kError;
    if (wanOff) r.wanTestState = kError;
    if (dnsOff) r.dnsTestState = kError;
}

void wifi(std::string_view v, LiveStatusRecord& r) {
    if (contains(v, "Disabled")) {
        r.wifiState = kNone;
        return;
    }
    r.wifiState = kError;
    if (!contains(upperCase(v), "CONNECTED")) return;
    r.wifiState = kOk;
    setLimitedText(r.wifiIp, wordAfter(v, "IP:"), LiveStatusRecord::kMaxAddressText);
    r.wifiSignal = 0;
    const std::size_t ip = v.find("IP:");
    if (ip == std::string_view::npos) return;
    const std::size_t open = v.find('(', ip);
    const std::size_t close = open == std::string_view::npos ? open : v.find(')', open);
    if (close == std::string_view::npos) return;
    if (auto n = wholeNumber(v.substr(open + 1, close - open - 1)))
        r.wifiSignal = static_cast<int>(*n);
}

void mobile(std::string_view v, LiveStatusRecord& r) {
    if (contains(v, "READY"))
        r.modemState = kOk;
    else if (contains(v, "REGISTERED") || contains(v, "ATTACHED"))
        r.modemState = kWarning;
    if (r.modemState == kError) return;
    const std::size_t sim = v.find("SIM");
    if (sim == std::string_view::npos) return;
    if (sim + 3 < v.size()) {
        if (v[sim + 3] == '0') r.activeSim = 0;
        if (v[sim + 3] == '1') r.activeSim = 1;
    }
    std::string text = sim + 5 < v.size() ? std::string(v.substr(sim + 5)) : std::string();
    if (text == "-") text.clear();
    std::size_t marker = text.find("-NB");
    if (marker != std::string::npos) {
        r.networkType = network_type::kNb;
    } else {
        for (const char* m : {"-2G", "-3G", "-4G", "-5G"}) {
            marker = text.find(m);
            if (marker == std::string::npos) continue;
            r.networkType = m[1] - '0';
            break;
        }
    }
    if (marker != std::string::npos) {
        r.modemSignal = 0;
        const std::size_t open = text.find('(', marker);
        const std::size_t close = open == std::string::npos ? open : text.find(')', open);
        if (close != std::string::npos)
            if (auto n = wholeNumber(std::string_view(text).substr(open + 1, close - open - 1)))
                r.modemSignal = static_cast<int>(*n);
        text.resize(marker);
    }
    setLimitedText(r.networkText, text, LiveStatusRecord::kMaxNetworkText);
}

void simCard(std::size_t index, std::string_view v, LiveStatusRecord& r,
             const OperatorNameLookup& lookup) {
    const std::size_t at = v.find("MCC:");
    if (at == std::string_view::npos) return;
    std::string_view rest = v.substr(at + 4);
    if (rest.empty() || rest[0] != ' ') return;
    rest = rest.substr(1);
    const auto code = wholeNumber(rest.substr(0, rest.find(' ')));
    if (!code) return;
    r.simNetworkCodes[index] = static_cast<long>(*code);
    if (r.simOperatorCodes[index] == r.simNetworkCodes[index] && !r.simOperatorNames[index].empty())
        return;
    r.simOperatorCodes[index] = r.simNetworkCodes[index];
    r.simOperatorNames[index] = lookup && *code != 0 ? lookup(static_cast<long>(*code)) : "";
}

void path(std::string_view name, std::string_view v, LiveStatusRecord& r) {
    const std::size_t at = name.find("Path #");
    if (at == std::string_view::npos || at + 6 >= name.size()) return;
    const int digit = name[at + 6] - '0';
    if (digit < 1 || digit > 4) return;
    int& state = r.paths[static_cast<std::size_t>(digit - 1)];
    if (contains(v, "ERROR"))
        state = kError;
    else if (contains(v, "! OK"))
        state = kWarning;
    else if (contains(v, "OK"))
        state = kOk;
}

void servers(std::string_view v, LiveStatusRecord& r) {
    for (std::size_t i = 0; i < 4 && i < v.size(); ++i) {
        if (v[i] == '1') r.servers[i] = kOk;
        if (v[i] == '0') r.servers[i] = kError;
    }
}

void channels(std::string_view v, LiveStatusRecord& r) {
    std::string packed;
    for (char c : v)
        if (c != ' ') packed += c;
    for (std::size_t i = 0; i < packed.size() && i < r.channels.size(); ++i) {
        if (packed[i] == '1') r.channels[i] = kOk;
        if (packed[i] == '0') r.channels[i] = kError;
        if (packed[i] == 'X') r.channels[i] = kWarning;
    }
}

void newestEvent(std::string_view v, LiveStatusRecord& r) {
    if (const auto n = leadingNumber(v))
        r.newestDeviceEvent = *n == kNoEventNumber ? 0 : static_cast<unsigned long>(*n);
}

}  // namespace

std::optional<std::vector<StatusListLine>> splitStatusBlock(std::string_view answer) {
    const std::size_t start = answer.find(kBlockStart);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t end = answer.find(kBlockEnd, start + kBlockStart.size());
    if (end == std::string_view::npos) return std::nullopt;
    // The lines between the markers; the count follows the carriage returns.
    std::vector<StatusListLine> lines;
    std::size_t p = start + kBlockStart.size();
    while (p < end) {
        const std::size_t cr = answer.find('\r', p);
        if (cr == std::string_view::npos || cr >= end) break;
        std::string_view line = answer.substr(p, cr - p);
        if (!line.empty() && line[0] == '\n') line.remove_prefix(1);
        StatusListLine item;
        item.name = itemName(line);
        if (line.size() > kValueOffset)
            item.value = std::string(trimmed(line.substr(kValueOffset)));
        lines.push_back(std::move(item));
        p = cr + 1;
    }
    return lines;
}

void applyStatusItem(const StatusListLine& item, LiveStatusRecord& r,
                     const OperatorNameLookup& lookup) {
    const std::string& n = item.name;
    const std::string_view v = item.value;
    if (n == "Power") return power(v, r);
    if (n == "Time") return time(v, r);
    if (n == "Cloud") return cloud(v, r);
    if (n == "Ethernet") return ethernet(v, r);
    if (n == "EthStat") return ethStat(v, r);
    if (upperCase(n) == "WIFI") return wifi(v, r);
    if (n == "Mobile") return mobile(v, r);
    if (n == "SIM #1") return simCard(0, v, r, lookup);
    if (n == "SIM #2") return simCard(1, v, r, lookup);
    if (contains(n, "Path #")) return path(n, v, r);
    if (n == "Servers") return servers(v, r);
    if (n == "Channels") return channels(v, r);
    if (n == "I/O") return parseInputOutputItem(v, r);
    if (contains(n, "XEvPoi")) return newestEvent(v, r);
}

}  // namespace ostrel
