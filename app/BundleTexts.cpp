/*
 * Formats device data as text pages in which each record or field stays on its own line. The
 * identity and status pages send each value through line, directly or by way of arrayLine, and the
 * event list builds tab-separated rows. Device texts first go through the caller's display
 * function and then through oneLine, so control bytes are escaped in the converted text. Numbers
 * skip the display function.
 */
#include "BundleTexts.h"

#include <array>
#include <cstdio>

namespace ostrel {
namespace {

// Tabs and line ends inside a cell would split the line; other control bytes could move a
// terminal's cursor when the file is printed.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The unsigned conversion keeps bytes from 0x80 up out of the test below 0x20, so UTF-8
        // sequences pass unchanged.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            // Five chars hold the backslash, the x, two hex digits and the closing zero. A tab
            // becomes "\x09".
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", b);
            out += escaped.data();
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Only the value is escaped, so name must be a fixed text without control characters.
void line(std::string& out, const std::string& name, const std::string& value) {
    out += name + ": " + oneLine(value) + "\n";
}

template <std::size_t N, typename T>
void arrayLine(std::string& out, const std::string& name, const std::array<T, N>& values) {
    // The elements are joined by single spaces, so 1, 0 and -1 print as "1 0 -1". The reader has
    // only the position to tell them apart, which is why some names spell out the order.
    std::string joined;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) joined += ' ';
        joined += std::to_string(values[i]);
    }
    line(out, name, joined);
}

std::string clockText(const LiveStatusRecord& r) {
    if (!r.hasDeviceClock) return "none";
    // The text takes 23 characters plus the closing zero for ordinary values. The time is printed
    // as the record holds it, with no conversion here.
    std::array<char, 32> text{};
    const CalendarTime& t = r.deviceClock;
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d:%02d UTC", t.year, t.month,
                  t.day, t.hour, t.minute, t.second);
    return text.data();
}

}  // namespace

std::string identityText(const DeviceIdentity& id, int mainVersion, const BundleDisplay& display) {
    std::string out;
    line(out, "main_version", std::to_string(mainVersion));
    // The table points at the strings of id, which outlives the call. Its size must match the
    // number of entries: with fewer entries than 14, the rest would hold null pointers that the
    // loop below dereferences. The order here is the order of the lines.
    const std::array<std::pair<const char*, const std::string*>, 14> fields = {{
        {"device_id", &id.deviceId},
        {"serial_number", &id.serialNumber},
        {"type", &id.type},
        {"firmware", &id.firmwareVersion},
        {"version", &id.version},
        {"build", &id.build},
        {"build_date", &id.buildDate},
        {"boot", &id.bootVersion},
        {"cpu_id", &id.cpuId},
        {"mac", &id.ethernetMac},
        {"wifi_mac", &id.wifiMac},
        {"imei", &id.imei},
        {"ccid1", &id.ccid1},
        {"ccid2", &id.ccid2},
    }};
    // An empty field still gets its line, so a missing value can be seen and the page keeps its
    // shape.
    for (const auto& [name, value] : fields) line(out, name, display(*value));
    return out;
}

std::string statusRecordText(const LiveStatusRecord& r, const BundleDisplay& display) {
    std::string out;
    line(out, "power", display(r.powerText));
    line(out, "power_state", std::to_string(r.powerState));
    line(out, "device_clock", clockText(r));
    line(out, "clock_state", std::to_string(r.clockState));
    arrayLine(out, "cloud_links (ethernet wifi modem)", r.cloudLinks);
    line(out, "ethernet_state", std::to_string(r.ethernetState));
    line(out, "dhcp_state", std::to_string(r.dhcpState));
    line(out, "lan_test_state", std::to_string(r.lanTestState));
    line(out, "wan_test_state", std::to_string(r.wanTestState));
    line(out, "dns_test_state", std::to_string(r.dnsTestState));
    line(out, "ethernet_ip", display(r.ethernetIp));
    line(out, "wifi_state", std::to_string(r.wifiState));
    line(out, "wifi_ip", display(r.wifiIp));
    line(out, "wifi_signal", std::to_string(r.wifiSignal));
    line(out, "modem_state", std::to_string(r.modemState));
    line(out, "network_type", std::to_string(r.networkType));
    line(out, "network", display(r.networkText));
    line(out, "modem_signal", std::to_string(r.modemSignal));
    // activeSim counts from 0 and the page from 1, in step with the sim1 names below. A value of
    // -1 would therefore print as 0.
    line(out, "active_sim", std::to_string(r.activeSim + 1));
    // The index s picks the same SIM from each of the arrays, and its lines carry the prefix s +
    // 1: index 0 gives sim1_network_code, sim1_operator and sim1_apn.
    for (std::size_t s = 0; s < LiveStatusRecord::kSims; ++s) {
        const std::string sim = "sim" + std::to_string(s + 1);
        line(out, sim + "_network_code", std::to_string(r.simNetworkCodes[s]));
        line(out, sim + "_operator", display(r.simOperatorNames[s]));
        line(out, sim + "_apn", display(r.simApns[s]));
    }
    arrayLine(out, "paths (1-4, cloud)", r.paths);
    arrayLine(out, "servers", r.servers);
    arrayLine(out, "channels (ethernet 1-4, wifi 1-4, modem 1-4)", r.channels);
    arrayLine(out, "inputs", r.inputs);
    arrayLine(out, "outputs", r.outputs);
    arrayLine(out, "expansion_inputs", r.expansionInputs);
    arrayLine(out, "expansion_outputs", r.expansionOutputs);
    line(out, "tamper_state", std::to_string(r.tamperState));
    line(out, "newest_device_event", std::to_string(r.newestDeviceEvent));
    return out;
}

std::string eventListText(const EventList& events, const BundleDisplay& display) {
    // The titles are fixed text while the rows follow event_column::kCount, so a column added
    // there needs a title here at the same place.
    std::string out =
        "Nr.\tSource\tEvent\tCode\tGroup\tZn/Us\tReceive time\tPath #A\tPath #B\tPath "
        "#C\tPath #D\n";
    for (const EventRow& row : events.rows()) {
        for (int c = 0; c < event_column::kCount; ++c) {
            if (c > 0) out += '\t';
            // Escaping comes after display, so a tab or line end in the converted text cannot add
            // a column or a row.
            out += oneLine(display(row.cell(c)));
        }
        out += '\n';
    }
    return out;
}

}  // namespace ostrel
