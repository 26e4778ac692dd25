#include "StatusStepParser.h"

#include "device/link/LinkState.h"
#include "device/live/StatusCharacters.h"
#include "device/live/StatusText.h"
#include "device/live/ToolLineParser.h"

namespace ostrel {
namespace {

using namespace live_state;
constexpr std::size_t kEthernetIpOffset = 4;  // "IP: " then the address
constexpr std::size_t kRepstatValueOffset = 12;
constexpr std::size_t kImsiNetworkDigits = 5;

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string lineValue(std::string_view answer, std::string_view label, std::size_t skip) {
    if (auto line = labelledLine(answer, label))
        if (auto value = afterColon(*line, skip)) return std::string(*value);
    return {};
}

// A signed decimal number, as the signal readings may be negative.
std::optional<int> signedNumber(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    const auto n = leadingNumber(negative ? text.substr(1) : text);
    if (!n) return std::nullopt;
    return static_cast<int>(negative ? -*n : *n);
}

void ethstat(std::string_view a, LiveStatusRecord& r) {
    r.dhcpState = contains(a, "DHCP: OK") ? kOk : kError;
    if (auto line = labelledLine(a, "IP:"))
        if (auto ip = fromOffset(*line, kEthernetIpOffset, LiveStatusRecord::kMaxAddressText))
            r.ethernetIp = std::string(*ip);
}

void netstat(std::string_view a, LiveStatusRecord& r) {
    if (contains(a, "Link: 0")) {
        r.ethernetState = r.dhcpState = r.lanTestState = r.wanTestState = r.dnsTestState = kNone;
        r.ethernetIp.clear();
    } else if (contains(a, "Link: 1")) {
        r.ethernetState = kOk;
        r.lanTestState = contains(a, "Net: 1") ? kOk : kError;
    }
}

void wstat(std::string_view a, LiveStatusRecord& r) {
    const auto line = labelledLine(a, "Local IP");
    if (!line) return;
    const auto ip = afterColon(*line, 2);
    if (!ip) return;
    if (!ip->empty() && (*ip)[0] != '-') {
        r.wifiState = kOk;
        r.wifiIp = std::string(ip->substr(0, LiveStatusRecord::kMaxAddressText));
        if (auto rssi = labelledLine(a, "RSSI"))
            if (auto v = afterColon(*rssi, 2))
                if (auto n = signedNumber(*v)) r.wifiSignal = *n;
    } else {
        r.wifiState = r.wifiState == kOk ? kError : kNone;
        r.wifiIp.clear();
    }
}

void clstat(std::string_view a, LiveStatusRecord& r) {
    const auto line = labelledLine(a, "Connection");
    if (!line) return;
    r.cloudLinks.fill(kNone);
    if (contains(*line, "ETH")) r.setCloudLink(CloudMedium::Ethernet, kError);
    if (contains(*line, "Ethernet")) r.setCloudLink(CloudMedium::Ethernet, kOk);
    if (contains(*line, "MOD")) r.setCloudLink(CloudMedium::Modem, kError);
    if (contains(*line, "Modem")) r.setCloudLink(CloudMedium::Modem, kOk);
}

void mstat(std::string_view a, LiveStatusRecord& r) {
    r.modemState = kError;
    r.networkType = network_type::kNone;
    if (auto rat = labelledLine(a, "RAT")) {
        if (contains(*rat, "GSM"))
            r.networkType = network_type::k2G;
        else if (contains(*rat, "LTE"))
            r.networkType = network_type::k4G;
    }
    if (r.networkType != network_type::kNone)
        if (auto ip = labelledLine(a, "Local IP"))
            r.modemState = contains(*ip, "-") ? kWarning : kOk;
    if (auto op = labelledLine(a, "Operator"))
        if (auto v = afterColon(*op, 3))
            setLimitedText(r.networkText, std::string(*v), LiveStatusRecord::kMaxNetworkText);
    if (auto sim = labelledLine(a, "Working SIM"))
        if (auto v = afterColon(*sim, 3)) {
            if ((*v)[0] == '-')
                r.activeSim = -1;
            else if ((*v)[0] == '1')
                r.activeSim = 0;
            else if ((*v)[0] == '2')
                r.activeSim = 1;
        }
    if (auto sq = labelledLine(a, "Last SQ"))
        if (auto v = afterColon(*sq, 3))
            if (auto n = signedNumber(*v)) r.modemSignal = *n;
}

void simstat(std::string_view a, LiveStatusRecord& r, const OperatorNameLookup& lookup,
             SimCards* sims) {
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string sim = "SIM" + std::to_string(i + 1);
        const auto status = labelledLine(a, sim + " Status");
        if (!status) continue;
        if (sims) sims->read[i] = true;
        if (!contains(*status, "READY")) {
            r.simNetworkCodes[i] = 0;
            r.simOperatorNames[i].clear();
            r.simOperatorCodes[i] = 0;
            if (sims) sims->ccids[i].clear();
            continue;
        }
        long code = 0;
        if (auto imsi = labelledLine(a, sim + " IMSI"))
            if (auto v = afterColon(*imsi, 3))
                if (auto n = wholeNumber(v->substr(0, kImsiNetworkDigits)))
                    code = static_cast<long>(*n);
        r.simNetworkCodes[i] = code;
        // Every round reports the same SIMs: the name found for this code stays (a look-up in
        // the catalogue costs more than all the rest of the round's parsing).
        if (code == 0 || code != r.simOperatorCodes[i] || r.simOperatorNames[i].empty()) {
            r.simOperatorNames[i] = code != 0 && lookup ? lookup(code) : std::string();
            r.simOperatorCodes[i] = code;
        }
        const std::string ccid = lineValue(a, sim + " CCID", 3);
        if (sims) sims->ccids[i] = ccid;
        if (labelledLine(a, sim + " APN")) {
            const std::string apn = lineValue(a, sim + " APN", 3);
            setLimitedText(r.simApns[i], apn == "-" ? std::string() : apn,
                           LiveStatusRecord::kMaxApnText);
        }
    }
}

void repstat(std::string_view a, LiveStatusRecord& r) {
    const auto value = [&](std::string_view label) -> std::optional<std::string_view> {
        if (auto line = labelledLine(a, label)) return fromOffset(*line, kRepstatValueOffset);
        return std::nullopt;
    };
    if (auto v = value("Path")) setRepstatStates(std::span<int>(r.paths).first(4), *v);
    if (auto v = value("Servers")) setRepstatStates(r.servers, *v);
    if (auto v = value("Channels")) setChannelStates(r, *v, true);
}

}  // namespace

void parseStatusStepAnswer(int jobCode, std::string_view answer, LiveStatusRecord& r,
                           const OperatorNameLookup& lookup, SimCards* sims) {
    switch (jobCode - job::kStatusRoundFirst) {
        case 0:
            return ethstat(answer, r);
        case 1:
            return netstat(answer, r);
        case 2:
            return wstat(answer, r);
        case 3:
            return clstat(answer, r);
        case 4:
            return mstat(answer, r);
        case 5:
            return simstat(answer, r, lookup, sims);
        case 6:
            return repstat(answer, r);
        case 7:
            parseInputOutputString(answer, r);
            return;
        case 8:
            return parseExpansionString(answer, r);
        default:
            return;  // "telstat" is not shown
    }
}

void parseGeneralStatusAnswer(std::string_view answer, LiveStatusRecord& r,
                              const CalendarTime& utcNow) {
    if (auto power = labelledLine(answer, "Power")) {
        r.powerState = contains(*power, "OK") ? kOk : kError;
        if (r.powerState == kOk) {
            const std::size_t open = power->find('(');
            const std::size_t close =
                open == std::string_view::npos ? open : power->find(')', open + 1);
            if (close != std::string_view::npos)
                setLimitedText(r.powerText, std::string(power->substr(open + 1, close - open - 1)),
                               LiveStatusRecord::kMaxPowerText);
        }
    }
    if (auto utc = labelledLine(answer, "UTC time")) {
        const auto value = afterColon(*utc, 3);
        setDeviceClock(value ? *value : std::string_view(), r, utcNow);
    }
}

}  // namespace ostrel
