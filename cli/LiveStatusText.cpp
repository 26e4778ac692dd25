#include "LiveStatusText.h"

#include "JsonText.h"
#include "core/CalendarMath.h"
#include "core/TerminalText.h"

#include <charconv>
#include <optional>
#include <span>
#include <vector>

namespace ostrel::cli {
namespace {

// ---- JSON: the record's fields with their codes ----

struct Field {
    std::string key;
    // Tells which of text, number and states holds the value; the other two keep their defaults.
    enum class Kind { Text, Number, States } kind;
    std::string text;
    long long number = 0;
    std::vector<int> states;
};

Field text(std::string key, std::string value) {
    return {std::move(key), Field::Kind::Text, std::move(value), 0, {}};
}
Field number(std::string key, long long value) {
    return {std::move(key), Field::Kind::Number, {}, value, {}};
}
// Copies the values, so the field does not depend on the record's storage.
Field states(std::string key, std::span<const int> values) {
    return {std::move(key), Field::Kind::States, {}, 0, {values.begin(), values.end()}};
}

std::vector<Field> fieldsOf(const LiveStatusRecord& r, const DisplayText& d) {
    std::vector<Field> f;
    f.push_back(text("power", d(r.powerText)));
    f.push_back(number("power_state", r.powerState));
    f.push_back(text("device_clock_utc", r.hasDeviceClock ? dateTimeText(r.deviceClock) : ""));
    f.push_back(number("clock_state", r.clockState));
    f.push_back(number("ethernet", r.ethernetState));
    f.push_back(text("ethernet_ip", d(r.ethernetIp)));
    f.push_back(number("dhcp", r.dhcpState));
    f.push_back(number("lan_test", r.lanTestState));
    f.push_back(number("wan_test", r.wanTestState));
    f.push_back(number("dns_test", r.dnsTestState));
    f.push_back(number("wifi", r.wifiState));
    f.push_back(text("wifi_ip", d(r.wifiIp)));
    f.push_back(number("wifi_signal", r.wifiSignal));
    f.push_back(number("modem", r.modemState));
    f.push_back(number("network_type", r.networkType));
    f.push_back(text("network", d(r.networkText)));
    f.push_back(number("modem_signal", r.modemSignal));
    f.push_back(number("active_sim", r.activeSim));  // -1 none, 0 SIM #1, 1 SIM #2
    for (std::size_t i = 0; i < LiveStatusRecord::kSims; ++i) {
        const std::string sim = "sim" + std::to_string(i + 1);
        f.push_back(number(sim + "_network_code", r.simNetworkCodes[i]));
        f.push_back(text(sim + "_operator", d(r.simOperatorNames[i])));
        f.push_back(text(sim + "_apn", d(r.simApns[i])));
    }
    f.push_back(states("cloud", r.cloudLinks));  // Ethernet, WiFi, Modem
    f.push_back(states("paths", std::span<const int>(r.paths).first(4)));
    f.push_back(number("cloud_path", r.paths[4]));
    f.push_back(states("servers", r.servers));
    f.push_back(states("channels", r.channels));  // Ethernet 1-4, WiFi 1-4, Modem 1-4
    f.push_back(states("inputs", r.inputs));
    f.push_back(states("outputs", r.outputs));
    f.push_back(number("tamper", r.tamperState));
    f.push_back(states("expansion_inputs", r.expansionInputs));
    f.push_back(states("expansion_outputs", r.expansionOutputs));
    return f;
}

// The separator stands between values only: 1, 0, -1 with a space gives "1 0 -1", and no values
// give an empty text.
std::string joined(const std::vector<int>& values, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += separator;
        out += std::to_string(values[i]);
    }
    return out;
}

// ---- Text: the Status page's names ----

constexpr const char* kNone = "-";
constexpr int kChannelsPerMedium = 4;
constexpr int kInputsPerModule = LiveStatusRecord::kExpansionInputs / 8;
constexpr int kOutputsPerModule = LiveStatusRecord::kExpansionOutputs / 8;

// The channel number of the label "Ch #%d": the first generation counts 1 to 12, the second
// uses the reporting paths' channel codes (Ethernet 11-14, WiFi 31-34, Modem 21-24).
int channelLabel(int medium, int n, int mainVersion) {
    static constexpr int kSecondGenerationBase[] = {11, 31, 21};
    if (mainVersion == 2) return kSecondGenerationBase[medium] + n;
    return medium * kChannelsPerMedium + n + 1;
}

std::string networkTypeName(int type) {
    switch (type) {
        case network_type::kNb:
            return "NB";
        case network_type::k2G:
            return "2G";
        case network_type::k3G:
            return "3G";
        case network_type::k4G:
            return "4G";
        default:
            return kNone;
    }
}

std::string simName(int activeSim) {
    if (activeSim == 0) return "SIM #1";
    if (activeSim == 1) return "SIM #2";
    return kNone;
}

// "label word, label word, ..." for a row of indicators.
std::string indicatorRow(IndicatorKind kind, std::span<const int> values,
                         const std::function<std::string(int)>& label) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += label(static_cast<int>(i)) + " " + stateWord(kind, values[i]);
    }
    return out;
}

bool allNone(std::span<const int> values) {
    for (const int v : values)
        if (v != live_state::kNone) return false;
    return true;
}

class Lines {
public:
    void group(const char* title) { m_out += std::string(title) + "\n"; }
    void field(const std::string& name, const std::string& value) {
        m_out += "  " + name + ": " + value + "\n";
    }
    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
};

// A device text, or "-" for none; control bytes escaped.
std::string shown(const DisplayText& d, const std::string& deviceText) {
    const std::string text = terminalSafe(d(deviceText));
    return text.empty() ? kNone : text;
}

void systemGroup(Lines& l, const LiveStatusRecord& r, const DisplayText& d) {
    l.group("System status");
    std::string power = r.powerText.empty() ? "" : terminalSafe(d(r.powerText)) + " ";
    l.field("Power", power + "(" + stateWord(IndicatorKind::Reading, r.powerState) + ")");
    const std::string clock = r.hasDeviceClock ? dateTimeText(r.deviceClock) + " UTC " : "";
    l.field("Date - Time", clock + "(" + stateWord(IndicatorKind::Reading, r.clockState) + ")");
}

void connectionGroup(Lines& l, const LiveStatusRecord& r, int mainVersion, const DisplayText& d) {
    using K = IndicatorKind;
    l.group("Connection status");
    l.field("Ethernet",
            stateWord(K::Link, r.ethernetState) + ", address " + shown(d, r.ethernetIp));
    l.field("DHCP", stateWord(K::Link, r.dhcpState));
    l.field("LAN test", stateWord(K::Test, r.lanTestState));
    if (mainVersion != 2) {
        l.field("WAN test", stateWord(K::Test, r.wanTestState));
        l.field("DNS test", stateWord(K::Test, r.dnsTestState));
    }
    l.field("WiFi", stateWord(K::Link, r.wifiState) + ", address " + shown(d, r.wifiIp) +
                        ", signal " + std::to_string(r.wifiSignal));
    l.field("Modem", stateWord(K::Link, r.modemState) + ", " + networkTypeName(r.networkType) +
                         ", network " + shown(d, r.networkText) + ", signal " +
                         std::to_string(r.modemSignal));
    l.field("Active SIM", simName(r.activeSim));
    for (std::size_t i = 0; i < LiveStatusRecord::kSims; ++i) {
        const std::string apn = r.simApns[i].empty() ? "" : ", APN " + shown(d, r.simApns[i]);
        l.field("SIM #" + std::to_string(i + 1), shown(d, r.simOperatorNames[i]) + apn);
    }
}

void boardGroups(Lines& l, const LiveStatusRecord& r, int mainVersion) {
    using K = IndicatorKind;
    static const char* const kMedia[] = {"Ethernet", "WiFi", "Modem"};
    l.group("Cloud status");
    for (int m = 0; m < 3; ++m)
        l.field(kMedia[m], stateWord(K::Link, r.cloudLinks[static_cast<std::size_t>(m)]));
    l.group("Path status");
    l.field("Paths", indicatorRow(K::Test, std::span<const int>(r.paths).first(4), [](int i) {
                return "Path " + std::string(1, static_cast<char>('A' + i));
            }));
    l.group("Server test");
    l.field("Servers",
            indicatorRow(K::Test, r.servers, [](int i) { return "#" + std::to_string(i + 1); }));
    l.group("Channel test");
    for (int m = 0; m < 3; ++m) {
        const auto row =
            std::span<const int>(r.channels)
                .subspan(static_cast<std::size_t>(m * kChannelsPerMedium), kChannelsPerMedium);
        l.field(kMedia[m], indicatorRow(K::Test, row, [&](int i) {
                    return "Ch #" + std::to_string(channelLabel(m, i, mainVersion));
                }));
    }
    const auto numbered = [](int i) { return std::to_string(i + 1); };
    l.group("Input status");
    l.field("Inputs", indicatorRow(K::Input, r.inputs, numbered));
    l.group("Output status");
    l.field("Outputs", indicatorRow(K::Output, r.outputs, numbered));
    if (mainVersion == 2) {
        l.group("Tamper");
        l.field("Tamper", stateWord(K::Link, r.tamperState));
    }
    // Modules without any value are left out: most devices have none or one.
    l.group("Expansion modul - Input status");
    for (int m = 0; m < 8; ++m) {
        const auto inputs =
            std::span<const int>(r.expansionInputs)
                .subspan(static_cast<std::size_t>(m * kInputsPerModule), kInputsPerModule);
        if (!allNone(inputs))
            l.field("#" + std::to_string(m + 1), indicatorRow(K::Input, inputs, numbered));
    }
    l.group("Expansion modul - Output status");
    for (int m = 0; m < 8; ++m) {
        const auto outputs =
            std::span<const int>(r.expansionOutputs)
                .subspan(static_cast<std::size_t>(m * kOutputsPerModule), kOutputsPerModule);
        if (!allNone(outputs))
            l.field("#" + std::to_string(m + 1), indicatorRow(K::Output, outputs, numbered));
    }
}

// ---- Events ----

const char* const kEventKeys[event_column::kCount] = {"number", "source", "event",        "code",
                                                      "group",  "zone",   "receive_time", "path_a",
                                                      "path_b", "path_c", "path_d"};
const char* const kEventTitles[event_column::kCount] = {
    "Nr.",          "Source",  "Event",   "Code",    "Group",  "Zn/Us",
    "Receive time", "Path #A", "Path #B", "Path #C", "Path #D"};

bool isNumberColumn(int column) {
    return column == event_column::kNumber || column == event_column::kGroup ||
           column == event_column::kZone;
}

std::optional<unsigned long> decimalOf(const std::string& text) {
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string stateWord(IndicatorKind kind, int state) {
    if (state == live_state::kNone) return kNone;
    switch (kind) {
        case IndicatorKind::Reading:
            if (state == live_state::kNotYet) return "Not yet known";
            [[fallthrough]];
        case IndicatorKind::Link:
            if (state == live_state::kError) return "Error";
            if (state == live_state::kOk) return "OK";
            if (state == live_state::kWarning) return "Warning";
            break;
        case IndicatorKind::Test:
            // The tooltips of the path, server and channel indicators.
            if (state == live_state::kError) return "Error";
            if (state == live_state::kOk) return "OK";
            if (state == live_state::kWarning) return "Not tested";
            if (state == live_state::kNoNetwork) return "No network";
            break;
        case IndicatorKind::Input:
            if (state == live_state::kError) return "Active";
            if (state == live_state::kOk) return "Normal";
            if (state == live_state::kWarning) return "Warning";
            if (state == live_state::kNoNetwork) return "*";
            break;
        case IndicatorKind::Output:
            if (state == live_state::kOutputOff) return "Off";
            if (state == live_state::kOutputOn) return "On";
            break;
    }
    return "state " + std::to_string(state);
}

std::string statusLines(const LiveStatusRecord& r, int mainVersion, const DisplayText& display) {
    Lines lines;
    systemGroup(lines, r, display);
    connectionGroup(lines, r, mainVersion, display);
    boardGroups(lines, r, mainVersion);
    return lines.take();
}

// Only text goes through jsonString; numbers and states stay unquoted, as JSON numbers and arrays
// of numbers.
std::string statusJson(const LiveStatusRecord& r, const DisplayText& display) {
    std::string out = "{";
    bool first = true;
    for (const Field& f : fieldsOf(r, display)) {
        if (!first) out += ", ";
        first = false;
        out += jsonString(f.key) + ": ";
        if (f.kind == Field::Kind::Text) out += jsonString(f.text);
        if (f.kind == Field::Kind::Number) out += std::to_string(f.number);
        if (f.kind == Field::Kind::States) out += "[" + joined(f.states, ", ") + "]";
    }
    return out + "}";
}

std::string eventHeaderLine() {
    std::string out;
    for (int c = 0; c < event_column::kCount; ++c)
        out += std::string(c ? "\t" : "") + kEventTitles[c];
    return out + "\n";
}

std::string eventLine(const EventRow& row, const DisplayText& display) {
    std::string out;
    for (int c = 0; c < event_column::kCount; ++c) {
        if (c) out += "\t";
        out += terminalSafe(display(row.cell(c)));
    }
    return out + "\n";
}

std::string eventLines(const EventList& events, const DisplayText& display) {
    std::string out = eventHeaderLine();
    for (const EventRow& row : events.rows()) out += eventLine(row, display);
    return out;
}

std::string eventJson(const EventRow& row, const DisplayText& display) {
    std::string out = "{";
    bool first = true;
    for (int c = 0; c < event_column::kCount; ++c) {
        const std::string cell = display(row.cell(c));
        // Absent values are left out; so is a number the device did not give as one.
        const std::optional<unsigned long> n = isNumberColumn(c) ? decimalOf(cell) : std::nullopt;
        if (cell.empty() || (isNumberColumn(c) && !n)) continue;
        out += std::string(first ? "" : ", ") + jsonString(kEventKeys[c]) + ": ";
        first = false;
        out += n ? std::to_string(*n) : jsonString(cell);
    }
    return out + "}";
}

std::string eventsJson(const EventList& events, const DisplayText& display) {
    std::string out;
    for (const EventRow& row : events.rows()) out += eventJson(row, display) + "\n";
    return out;
}

}  // namespace ostrel::cli
