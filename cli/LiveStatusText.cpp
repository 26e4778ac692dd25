/*
 * Prints live status records and event lists as text lines or as JSON. fieldsOf turns a record
 * into one ordered list of typed fields, and statusLines and statusJson both walk that list, so
 * the two forms share their keys and their order. Events take a shorter path: each row is read
 * cell by cell, and each cell goes through the DisplayText converter.
 */
#include "LiveStatusText.h"

#include "JsonText.h"
#include "core/CalendarMath.h"

#include <span>
#include <vector>

namespace ostrel::cli {
namespace {

// A field of the printout: a text, a number or a list of states.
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

// The order of the calls is the order of the output, and a field added here appears in both the
// line and the JSON form.
std::vector<Field> fieldsOf(const LiveStatusRecord& r, const DisplayText& d) {
    std::vector<Field> f;
    f.push_back(text("power", d(r.powerText)));
    f.push_back(number("power_state", r.powerState));
    // Without a device clock the key stays and its text is empty, so the set of keys is the same
    // for every record.
    f.push_back(text("device_clock_utc", r.hasDeviceClock ? dateTimeText(r.deviceClock) : ""));
    f.push_back(number("clock_state", r.clockState));
    f.push_back(number("ethernet", r.ethernetState));
    f.push_back(text("ethernet_ip", r.ethernetIp));
    f.push_back(number("dhcp", r.dhcpState));
    f.push_back(number("lan_test", r.lanTestState));
    f.push_back(number("wan_test", r.wanTestState));
    f.push_back(number("dns_test", r.dnsTestState));
    f.push_back(number("wifi", r.wifiState));
    f.push_back(text("wifi_ip", r.wifiIp));
    f.push_back(number("wifi_signal", r.wifiSignal));
    f.push_back(number("modem", r.modemState));
    f.push_back(number("network_type", r.networkType));
    f.push_back(text("network", d(r.networkText)));
    f.push_back(number("modem_signal", r.modemSignal));
    // activeSim counts from 0 and is negative for none; the output counts from 1 to match the
    // sim1_ and sim2_ keys. So -1 gives 0, 0 gives 1 and 1 gives 2.
    f.push_back(number("active_sim", r.activeSim < 0 ? 0 : r.activeSim + 1));
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string sim = "sim" + std::to_string(i + 1);
        f.push_back(number(sim + "_network_code", r.simNetworkCodes[i]));
        f.push_back(text(sim + "_operator", d(r.simOperatorNames[i])));
        f.push_back(text(sim + "_apn", d(r.simApns[i])));
    }
    f.push_back(states("cloud", r.cloudLinks));  // Ethernet, WiFi, Modem
    // The first four entries are printed as a list; the fifth is a value of its own and follows as
    // cloud_path.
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

// Indexed by event column, so the order must match the columns of EventRow. A column added without
// a key here would leave a null pointer, which eventsJson cannot turn into a string.
const char* const kEventKeys[event_column::kCount] = {"number", "source", "event",        "code",
                                                      "group",  "zone",   "receive_time", "path_a",
                                                      "path_b", "path_c", "path_d"};

}  // namespace

std::string statusLines(const LiveStatusRecord& r, const DisplayText& display) {
    std::string out;
    for (const Field& f : fieldsOf(r, display)) {
        out += f.key + ": ";
        if (f.kind == Field::Kind::Text) out += f.text;
        if (f.kind == Field::Kind::Number) out += std::to_string(f.number);
        if (f.kind == Field::Kind::States) out += joined(f.states, " ");
        out += "\n";
    }
    return out;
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

// There is no heading line. An empty cell still gets its tab, so a column keeps its position in
// every row.
std::string eventLines(const EventList& events, const DisplayText& display) {
    std::string out;
    for (const EventRow& row : events.rows()) {
        for (int c = 0; c < event_column::kCount; ++c) {
            if (c) out += "\t";
            out += display(row.cell(c));
        }
        out += "\n";
    }
    return out;
}

// An empty list gives []. Otherwise each event starts on a line of its own, and all its values are
// strings, the number column too. Empty cells are kept, so every object has the same keys.
std::string eventsJson(const EventList& events, const DisplayText& display) {
    std::string out = "[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const EventRow& row = events.rows()[i];
        std::vector<std::pair<std::string, std::string>> fields;
        for (int c = 0; c < event_column::kCount; ++c)
            fields.emplace_back(kEventKeys[c], display(row.cell(c)));
        out += (i ? ",\n " : "") + jsonObject(fields, false);
    }
    return out + "]";
}

}  // namespace ostrel::cli
