#include "CloudDeviceFields.h"

#include "device/live/StatusCharacters.h"

#include <array>
#include <cstddef>

namespace ostrel {
namespace {

constexpr long kNumberLimit = 1000000000L;
constexpr std::size_t kChannelCharacters = 12;
constexpr int kFieldCount = 4;  // servers and paths in their replies
constexpr std::size_t kVersionLength = 4;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void setField(std::string& field, std::string_view value) {
    field = std::string(value.substr(0, DeviceIdentity::kMaxFieldLength));
}

void appendToFirmware(std::string& firmware, std::string_view value) {
    std::string text = firmware + "." + std::string(value);
    setField(firmware, text);
}

void setChannels(std::string_view states, int generation, LiveStatusRecord& r) {
    if (generation != 1 && generation != 2) return;
    for (std::size_t i = 0; i < states.size() && i < kChannelCharacters; ++i) {
        const char c = states[i];
        if (c != '0' && c != '1') continue;
        std::size_t entry = i;
        if (generation == 2 && i >= 4) entry = i < 8 ? i + 4 : i - 4;
        r.channels[entry] = c == '1' ? live_state::kOk : live_state::kError;
    }
}

// The character before each of the first four commas, with its predecessor ('\0' at the start).
template <typename Apply>
void forEachCommaField(std::string_view text, Apply apply) {
    int field = 0;
    for (std::size_t i = 0; i < text.size() && field < kFieldCount; ++i) {
        if (text[i] != ',') continue;
        const char last = i >= 1 ? text[i - 1] : '\0';
        const char before = i >= 2 ? text[i - 2] : '\0';
        apply(field, last, before);
        ++field;
    }
}

void setServers(std::string_view text, LiveStatusRecord& r) {
    forEachCommaField(text, [&](int field, char last, char) {
        if (last == '0' || last == '1')
            r.servers[field] = last == '1' ? live_state::kOk : live_state::kError;
    });
}

void setPaths(std::string_view text, LiveStatusRecord& r) {
    forEachCommaField(text, [&](int field, char last, char before) {
        if (last == 'B' || last == 'E')
            r.paths[field] = live_state::kError;
        else if (last == '1')
            r.paths[field] = before == '!' ? live_state::kWarning : live_state::kOk;
    });
}

void setEthernetFlags(std::string_view text, LiveStatusRecord& r) {
    std::array<char, 5> flags{};
    std::size_t n = 0;
    std::size_t start = 0;
    while (n < flags.size() && start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view field = text.substr(
            start, comma == std::string_view::npos ? text.size() - start : comma - start);
        flags[n++] = field.size() == 1 ? field[0] : '\0';
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    r.ethernetState = flags[0] == '1' ? live_state::kOk : live_state::kNone;
    const bool link = r.ethernetState == live_state::kOk;
    auto flag = [&](char c) {
        if (!link) return live_state::kNone;
        if (c == '1') return live_state::kOk;
        if (c == '0') return live_state::kError;
        return live_state::kNone;
    };
    r.dhcpState = flag(flags[1]);
    r.lanTestState = flag(flags[2]);
    r.wanTestState = flag(flags[3]);
    r.dnsTestState = flag(flags[4]);
}

void setConnectionType(LiveStatusRecord& r, int ethernet, int wifi, int modem) {
    r.setCloudLink(CloudMedium::Ethernet, ethernet);
    r.setCloudLink(CloudMedium::Wifi, wifi);
    r.setCloudLink(CloudMedium::Modem, modem);
}

void setSim(int sim, long code, LiveStatusRecord& r, const OperatorNameLookup& lookup) {
    r.simNetworkCodes[sim] = code;
    r.simOperatorCodes[sim] = code;
    setLimitedText(r.simOperatorNames[sim], lookup ? lookup(code) : std::string(),
                   LiveStatusRecord::kMaxNetworkText);
}

std::string macFromEchoedId(const std::string& id) {
    std::string mac;
    for (std::size_t i = 0; i < id.size(); i += 2) {
        if (!mac.empty()) mac += ':';
        mac += id.substr(i, 2);
    }
    return mac;
}

FieldChange identityField(std::string_view token, CloudDeviceFields& f) {
    FieldChange change{true, true};
    DeviceIdentity& id = f.identity;
    if (startsWith(token, "S1|") || startsWith(token, "S|")) {
        setField(id.ccid1, token.substr(token[1] == '|' ? 2 : 3));
    } else if (startsWith(token, "S2|")) {
        setField(id.ccid2, token.substr(3));
    } else if (startsWith(token, "T|")) {
        setField(id.firmwareVersion, token.substr(2));
    } else if (startsWith(token, "V|")) {
        const std::string_view text = token.substr(2);
        appendToFirmware(id.firmwareVersion, text);
        setField(id.version, text.substr(0, kVersionLength));
        if (!text.empty() && (text[0] == '1' || text[0] == '2')) {
            f.generation = text[0] - '0';
            change.generation = true;
        }
    } else if (startsWith(token, "F|")) {
        const std::string_view text = token.substr(2);
        appendToFirmware(id.firmwareVersion, text);
        setField(id.build, text.substr(0, kVersionLength));
        change.build = true;
    } else if (startsWith(token, "Z|")) {
        const std::string_view serial = token.substr(2);
        setField(id.serialNumber, serial);
        const std::size_t dash = serial.rfind('-');
        if (dash != std::string_view::npos)
            setField(id.deviceId, "QX" + std::string(serial.substr(dash)));
    } else if (startsWith(token, ";|")) {
        setField(id.imei, token.substr(2));
        if (f.echoedId.size() == 12) setField(id.ethernetMac, macFromEchoedId(f.echoedId));
        change.imei = true;
    } else {
        return {};
    }
    return change;
}

FieldChange statusField(std::string_view token, CloudDeviceFields& f, LiveStatusRecord& r,
                        const OperatorNameLookup& lookup) {
    FieldChange change{true, false, false, false, false, true};
    if (startsWith(token, "STTIME|")) {
        f.clockOffsetSeconds = leadingNumber(token.substr(7));
        f.hasClockOffset = true;
    } else if (startsWith(token, "STCH|")) {
        setChannels(token.substr(5), f.generation, r);
    } else if (startsWith(token, "STSRV|")) {
        setServers(token.substr(6), r);
    } else if (startsWith(token, "STPATH|")) {
        setPaths(token.substr(7), r);
    } else if (startsWith(token, "STETH|")) {
        setEthernetFlags(token.substr(6), r);
    } else if (startsWith(token, "G|")) {
        if (token.substr(2) == "0")
            setConnectionType(r, live_state::kOk, live_state::kNone, live_state::kNone);
        else
            setConnectionType(r, live_state::kNone, live_state::kNone, live_state::kOk);
    } else if (startsWith(token, "WL|")) {
        r.wifiSignal = static_cast<int>(leadingNumber(token.substr(3)));
    } else if (startsWith(token, "W|")) {
        if (token.substr(2) == "1" && r.cloudLink(CloudMedium::Ethernet) == live_state::kOk)
            setConnectionType(r, live_state::kNone, live_state::kOk, live_state::kNone);
        else
            r.setCloudLink(CloudMedium::Wifi, live_state::kNone);
    } else if (startsWith(token, "ML|") || startsWith(token, "L|")) {
        r.modemSignal = static_cast<int>(leadingNumber(token.substr(token[0] == 'L' ? 2 : 3)));
    } else if (startsWith(token, "M|")) {
        const std::string_view tech = token.substr(2);
        if (tech == "NB")
            r.networkType = network_type::kNb;
        else if (tech.size() >= 2 && tech[0] >= '0' && tech[0] <= '9' && tech[1] == 'G')
            r.networkType = tech[0] - '0';
        else
            change.status = false;
    } else if (startsWith(token, "C|")) {
        // Every status names the operator: the name is looked up when the code changes.
        const long code = leadingNumber(token.substr(2));
        if (code != f.currentOperatorCode || r.networkText.empty()) {
            f.currentOperatorCode = code;
            setLimitedText(r.networkText, lookup ? lookup(code) : "",
                           LiveStatusRecord::kMaxNetworkText);
        }
    } else if (startsWith(token, "N1|") || startsWith(token, "N|")) {
        setSim(0, leadingNumber(token.substr(token[1] == '|' ? 2 : 3)), r, lookup);
        change.simNames = true;
    } else if (startsWith(token, "N2|")) {
        setSim(1, leadingNumber(token.substr(3)), r, lookup);
        change.simNames = true;
    } else if (startsWith(token, "Q|")) {
        const std::string_view text = token.substr(2);
        setLimitedText(r.powerText, std::string(text), LiveStatusRecord::kMaxPowerText);
        r.powerState = text.size() >= 3 && text[2] == '.' ? live_state::kOk : live_state::kError;
    } else if (startsWith(token, "IO")) {
        parseCloudInputOutputString(token.size() > 3 ? token.substr(3) : std::string_view(), r);
    } else {
        return {};
    }
    return change;
}

}  // namespace

long leadingNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < kNumberLimit) value = value * 10 + (text[i] - '0');
    }
    if (value > kNumberLimit) value = kNumberLimit;
    return negative ? -value : value;
}

FieldChange applyFieldToken(std::string_view token, CloudDeviceFields& fields,
                            LiveStatusRecord& record, const OperatorNameLookup& lookup) {
    // "ST..." status tokens first: "S|" and "S1|"/"S2|" are identity tokens of the same letter.
    if (startsWith(token, "ST")) return statusField(token, fields, record, lookup);
    const FieldChange identity = identityField(token, fields);
    if (identity.recognised) return identity;
    return statusField(token, fields, record, lookup);
}

}  // namespace ostrel
