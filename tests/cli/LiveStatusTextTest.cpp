// The status record and the event list as ostrel-cli prints them: states in the Status page's
// words in text and as codes in JSON, control bytes from the device escaped in text, numbers as
// JSON numbers.
#include "JsonReader.h"
#include "cli/LiveStatusText.h"

#include <gtest/gtest.h>

namespace ostrel::cli {
namespace {

using test::JsonValue;

std::string asIs(const std::string& text) {
    return text;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(StateWords, EachKindNamesItsStates) {
    using K = IndicatorKind;
    struct Case {
        K kind;
        int state;
        const char* word;
    } const cases[] = {
        {K::Link, -1, "-"},         {K::Link, 0, "Error"},
        {K::Link, 1, "OK"},         {K::Link, 2, "Warning"},
        {K::Test, 0, "Error"},      {K::Test, 1, "OK"},
        {K::Test, 2, "Not tested"}, {K::Test, 3, "No network"},
        {K::Input, 0, "Active"},    {K::Input, 1, "Normal"},
        {K::Input, 3, "*"},         {K::Output, 4, "Off"},
        {K::Output, 5, "On"},       {K::Reading, 100, "Not yet known"},
        {K::Reading, 1, "OK"},      {K::Output, 1, "state 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state));
        EXPECT_EQ(stateWord(c.kind, c.state), c.word);
    }
}

LiveStatusRecord sampleRecord() {
    LiveStatusRecord r;
    r.powerText = "12.1V";
    r.powerState = live_state::kOk;
    r.ethernetState = live_state::kOk;
    r.ethernetIp = "192.168.1.60";
    r.modemState = live_state::kOk;
    r.networkType = network_type::k4G;
    r.networkText = "SimNet";
    r.modemSignal = 23;
    r.activeSim = 1;
    r.paths = {1, 0, 2, 3, -1};
    r.inputs = {1, 0, 3, -1, -1, -1, -1, -1};
    r.outputs = {4, 5};
    r.tamperState = live_state::kOk;
    r.expansionInputs[8] = live_state::kOk;  // module #2, input 1
    return r;
}

TEST(StatusLines, StatesInWordsWithThePagesNames) {
    const std::string v2 = statusLines(sampleRecord(), 2, asIs);
    for (const char* line :
         {"System status\n", "  Power: 12.1V (OK)\n", "  Date - Time: (Not yet known)\n",
          "  Ethernet: OK, address 192.168.1.60\n", "  Modem: OK, 4G, network SimNet, signal 23\n",
          // The record counts SIMs from 0: 1 is the second.
          "  Active SIM: SIM #2\n",
          "  Paths: Path A OK, Path B Error, Path C Not tested, Path D No network\n",
          "  Inputs: 1 Normal, 2 Active, 3 *, 4 -,", "  Outputs: 1 Off, 2 On\n",
          "  Ethernet: Ch #11 -, Ch #12 -", "  Modem: Ch #21 -", "Tamper\n  Tamper: OK\n",
          "  #2: 1 Normal, 2 -,"})
        EXPECT_TRUE(has(v2, line)) << line << "\n" << v2;
    EXPECT_FALSE(has(v2, "WAN test")) << v2;
    EXPECT_FALSE(has(v2, "  #1: ")) << "a module without values is left out\n" << v2;

    const std::string v1 = statusLines(sampleRecord(), 1, asIs);
    for (const char* line : {"  WAN test: -\n", "  DNS test: -\n", "  WiFi: Ch #5 -, Ch #6 -"})
        EXPECT_TRUE(has(v1, line)) << line << "\n" << v1;
    EXPECT_FALSE(has(v1, "Tamper")) << v1;
}

// Device texts on their way to a terminal: the bytes that would move the cursor, recolour the
// screen or split a line are written as \xNN, in the status and in the events.
TEST(StatusLines, ControlBytesFromTheDeviceAreEscaped) {
    struct Case {
        const char* received;
        const char* shown;
    } const cases[] = {
        {"12.1V\x1b[2J", "12.1V\\x1B[2J"},
        {"Sim\r\nNet", "Sim\\x0D\\x0ANet"},
        {"tab\there", "tab\\x09here"},
        {"del\x7f", "del\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"\xc2\x9b"
         "31m",
         "\\x9B31m"},  // a C1 control (CSI) in UTF-8
        {"plain \xc3\xa9", "plain \xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        LiveStatusRecord r = sampleRecord();
        r.powerText = c.received;
        r.networkText = c.received;
        r.simApns[0] = c.received;
        const std::string text = statusLines(r, 2, asIs);
        EXPECT_TRUE(has(text, std::string("  Power: ") + c.shown + " (OK)\n")) << text;
        EXPECT_TRUE(has(text, std::string("network ") + c.shown + ", signal")) << text;
        EXPECT_TRUE(has(text, std::string("APN ") + c.shown + "\n")) << text;
        // JSON has its own escapes, and one object stays on one line.
        const std::string json = statusJson(r, asIs);
        EXPECT_EQ(json.find('\n'), std::string::npos);
        const auto parsed = test::parseJson(json);
        ASSERT_TRUE(parsed) << json;
        EXPECT_EQ((*parsed)["power"].text, c.received);

        EventList events;
        EventRow& row = events.append(7);
        row.cell(event_column::kNumber) = "7";
        row.cell(event_column::kText) = c.received;
        const std::string line = eventLine(events.rows()[0], asIs);
        EXPECT_EQ(line, std::string("7\t\t") + c.shown + "\t\t\t\t\t\t\t\t\n");
    }
}

TEST(StatusJson, CodesAndNumbersTyped) {
    const auto parsed = test::parseJson(statusJson(sampleRecord(), asIs));
    ASSERT_TRUE(parsed && parsed->is(JsonValue::Kind::Object));
    const JsonValue& j = *parsed;
    for (const char* key : {"power", "device_clock_utc", "ethernet_ip", "wifi_ip", "network",
                            "sim1_operator", "sim1_apn", "sim2_operator", "sim2_apn"})
        EXPECT_TRUE(j[key].is(JsonValue::Kind::String)) << key;
    for (const char* key :
         {"power_state", "clock_state", "ethernet", "dhcp", "lan_test", "wan_test", "dns_test",
          "wifi", "wifi_signal", "modem", "network_type", "modem_signal", "active_sim",
          "sim1_network_code", "sim2_network_code", "cloud_path", "tamper"})
        EXPECT_TRUE(j[key].is(JsonValue::Kind::Number)) << key;
    const std::pair<const char*, std::size_t> lists[] = {
        {"cloud", 3},  {"paths", 4},   {"servers", 4},           {"channels", 12},
        {"inputs", 8}, {"outputs", 2}, {"expansion_inputs", 64}, {"expansion_outputs", 32}};
    for (const auto& [key, size] : lists) {
        ASSERT_TRUE(j[key].is(JsonValue::Kind::Array)) << key;
        EXPECT_EQ(j[key].items.size(), size) << key;
        for (const JsonValue& item : j[key].items) EXPECT_TRUE(item.is(JsonValue::Kind::Number));
    }
    // The record's own numbering: -1 none, 0 SIM #1, 1 SIM #2.
    EXPECT_EQ(j["active_sim"].number, 1);
    LiveStatusRecord none;
    EXPECT_EQ((*test::parseJson(statusJson(none, asIs)))["active_sim"].number, -1);
    EXPECT_EQ(j["paths"].items[2].number, 2);
    EXPECT_EQ(j["power_state"].number, 1);
}

TEST(EventsJson, OneObjectPerEventWithNumbers) {
    EventList events;
    EventRow& first = events.append(12);
    const char* cells[] = {"12",
                           "network",
                           "Periodic Test Report",
                           "1602",
                           "1",
                           "0",
                           "2027-01-04 14:29:47",
                           "14:29:49",
                           "",
                           "-",
                           ""};
    for (int c = 0; c < event_column::kCount; ++c) first.cell(c) = cells[c];
    EventRow& second = events.append(13);
    second.cell(event_column::kNumber) = "13";
    second.cell(event_column::kGroup) = "0A";  // not a number: left out, not a text
    const auto lines = test::parseJsonLines(eventsJson(events, asIs));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    const JsonValue& e = (*lines)[0];
    for (const char* key : {"number", "group", "zone"})
        EXPECT_TRUE(e[key].is(JsonValue::Kind::Number)) << key;
    for (const char* key : {"source", "event", "code", "receive_time", "path_a", "path_c"})
        EXPECT_TRUE(e[key].is(JsonValue::Kind::String)) << key;
    EXPECT_EQ(e["number"].number, 12);
    EXPECT_EQ(e["code"].text, "1602");  // a code is a text: "0602" keeps its zero
    EXPECT_FALSE(e.has("path_b"));      // empty cells are left out
    EXPECT_FALSE((*lines)[1].has("group"));
    EXPECT_EQ((*lines)[1]["number"].number, 13);

    EXPECT_EQ(eventLines(events, asIs).substr(0, eventHeaderLine().size()), eventHeaderLine());
    EXPECT_EQ(eventHeaderLine(),
              "Nr.\tSource\tEvent\tCode\tGroup\tZn/Us\tReceive time\tPath #A\tPath #B\tPath "
              "#C\tPath #D\n");
}

}  // namespace
}  // namespace ostrel::cli
