// The first-generation status block: its lines and the item rules.
#include "device/live/StatusBlockV1.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace live_state;

// Takes first-generation status text through two stages and checks what comes out. The first,
// splitStatusBlock, cuts the text between the two marker lines into name and value pairs, or gives
// no result when the markers enclose nothing. The second, applyStatusItem, turns one pair into
// fields of a LiveStatusRecord and asks a callback for an operator's name. The item tests pass
// names such as "SIM #2" directly, so the names made by the splitter and those accepted by the
// item rules have to change together.
std::string block(const std::vector<std::string>& lines) {
    std::string text = "\r\n-------- Status Information --------\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    return text + "-------- Status End --------\r\n";
}

// The record is new for each call, so fields the item leaves alone show their defaults. The
// callback puts the code into the name, which proves that the right number reached it.
LiveStatusRecord applied(const std::string& name, const std::string& value) {
    LiveStatusRecord r;
    applyStatusItem({name, value}, r,
                    [](long code) { return "Op (" + std::to_string(code) + ")"; });
    return r;
}

TEST(StatusBlockV1, LinesWithTheirNamesAndValues) {
    // The value begins behind the colon at index 8 and loses the blanks around it. SIM0 and SIM1
    // count from zero in the block but come out as "SIM #1" and "SIM #2"; path 5 becomes "Path
    // Cloud".
    const auto lines =
        splitStatusBlock(block({"Power   :12.1V OK", "SIM0    : READY MCC: 21670 x",
                                "SIM1    :", "Path #5 :OK", "Path #1 :  ! OK  ", "Short"}));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 6u);
    EXPECT_EQ((*lines)[0].name, "Power");
    EXPECT_EQ((*lines)[0].value, "12.1V OK");
    EXPECT_EQ((*lines)[1].name, "SIM #1");
    EXPECT_EQ((*lines)[1].value, "READY MCC: 21670 x");
    EXPECT_EQ((*lines)[2].name, "SIM #2");
    EXPECT_EQ((*lines)[2].value, "");
    EXPECT_EQ((*lines)[3].name, "Path Cloud");
    EXPECT_EQ((*lines)[4].value, "! OK");
    EXPECT_EQ((*lines)[5].name, "Short");  // shorter than the value offset: no value
    EXPECT_EQ((*lines)[5].value, "");
}

TEST(StatusBlockV1, MarkersMissingParseNothing) {
    EXPECT_FALSE(splitStatusBlock("-------- Status Information --------\r\nPower   :OK\r\n"));
    EXPECT_FALSE(splitStatusBlock("Power   :OK\r\n-------- Status End --------\r\n"));
    // Both markers are present, but the end comes first, so their order counts as well.
    EXPECT_FALSE(splitStatusBlock(
        "-------- Status End --------\r\n-------- Status Information --------\r\n"));
}

TEST(StatusBlockV1, TwentyLinesGiveTwentyRowsEveryTime) {
    std::vector<std::string> lines(20, "Servers :1---");
    // The second pass must give 20 rows again, not 40: rows may not pile up between calls.
    for (int round = 0; round < 2; ++round) {
        const auto parsed = splitStatusBlock(block(lines));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->size(), 20u);
    }
}

TEST(StatusBlockV1, MobileReadySim1) {
    const LiveStatusRecord r = applied("Mobile", "READY SIM1 MyNet-4G (23)");
    EXPECT_EQ(r.modemState, kOk);
    EXPECT_EQ(r.activeSim, 1);  // SIM #2
    EXPECT_EQ(r.networkType, network_type::k4G);
    EXPECT_EQ(r.modemSignal, 23);
    EXPECT_EQ(r.networkText, "MyNet");
}

TEST(StatusBlockV1, MobileOtherForms) {
    // READY is good, while REGISTERED and ATTACHED are a warning. Parts left out of the text read
    // as SIM -1, no network type, signal 0 and an empty name.
    struct Case {
        const char* value;
        int modem, sim, type, signal;
        const char* text;
    } cases[] = {
        {"REGISTERED SIM0 Op-NB (7)", kWarning, 0, network_type::kNb, 7, "Op"},
        {"ATTACHED SIM0 -", kWarning, 0, network_type::kNone, 0, ""},
        {"READY SIM0 Op-2G", kOk, 0, network_type::k2G, 0, "Op"},
        {"READY SIM", kOk, -1, network_type::kNone, 0, ""},  // ends at the marker
        {"READY", kOk, -1, network_type::kNone, 0, ""},
    };
    for (const Case& c : cases) {
        const LiveStatusRecord r = applied("Mobile", c.value);
        EXPECT_EQ(r.modemState, c.modem) << c.value;
        EXPECT_EQ(r.activeSim, c.sim) << c.value;
        EXPECT_EQ(r.networkType, c.type) << c.value;
        EXPECT_EQ(r.modemSignal, c.signal) << c.value;
        EXPECT_EQ(r.networkText, c.text) << c.value;
    }
}

TEST(StatusBlockV1, InputsOutputsAndExpansions) {
    // Inputs are inverted: 0 reads as 1, the good state, and 1 reads as 0. Outputs read straight,
    // 0 as off and 1 as on. The four expansion inputs and four expansion outputs follow the
    // semicolon, so index 4 stays empty.
    const LiveStatusRecord r = applied("I/O", "0010000*/01;0000/0000");
    EXPECT_EQ(std::vector<int>(r.inputs.begin(), r.inputs.end()),
              (std::vector<int>{1, 1, 0, 1, 1, 1, 1, 3}));
    EXPECT_EQ(r.outputs[0], kOutputOff);
    EXPECT_EQ(r.outputs[1], kOutputOn);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.expansionInputs[i], kOk);
        EXPECT_EQ(r.expansionOutputs[i], kOutputOff);
    }
    EXPECT_EQ(r.expansionInputs[4], kNone);
}

TEST(StatusBlockV1, ChannelsWithBlanks) {
    const LiveStatusRecord r = applied("Channels", "1 1 0 X - - - - - - - -");
    EXPECT_EQ(std::vector<int>(r.channels.begin(), r.channels.begin() + 5),
              (std::vector<int>{1, 1, 0, 2, -1}));
}

TEST(StatusBlockV1, ItemRules) {
    EXPECT_EQ(applied("Power", "12.1V OK").powerText, "12.1V");
    EXPECT_EQ(applied("Power", "9.0V LOW").powerState, kError);
    // This time and the next differ twice, in the comma against a blank and in the flag (1)
    // against (0).
    const LiveStatusRecord time = applied("Time", "20:01:02,18-12-2026 (1)");
    EXPECT_TRUE(time.hasDeviceClock);
    EXPECT_EQ(time.clockState, kOk);
    EXPECT_FALSE(applied("Time", "20:01:02 18-12-2026 (0)").hasDeviceClock);
    EXPECT_EQ(applied("Cloud", "Connected (IP)").cloudLink(CloudMedium::Ethernet), kOk);
    EXPECT_EQ(applied("Cloud", "Lost (MOBILE)").cloudLink(CloudMedium::Modem), kError);
    const LiveStatusRecord eth = applied("Ethernet", "Connected IP:192.168.1.50 DHCP: 0");
    EXPECT_EQ(eth.ethernetIp, "192.168.1.50");
    EXPECT_EQ(eth.dhcpState, kError);
    const LiveStatusRecord stat = applied("EthStat", "IP (1) DHCP (0) LAN (1) WAN (0) DNS (1)");
    EXPECT_EQ(stat.dhcpState, kError);
    EXPECT_EQ(stat.wanTestState, kError);
    EXPECT_EQ(stat.dnsTestState, kOk);
    // DHCP (0) is an error in the line with IP (1), but no state in this one with IP (0).
    EXPECT_EQ(applied("EthStat", "IP (0) DHCP (0)").dhcpState, kNone);
    const LiveStatusRecord wifi = applied("WiFi", "connected IP:10.1.1.9 (55)");
    EXPECT_EQ(wifi.wifiState, kOk);
    EXPECT_EQ(wifi.wifiIp, "10.1.1.9");
    EXPECT_EQ(wifi.wifiSignal, 55);
    EXPECT_EQ(applied("WIFI", "Disabled").wifiState, kNone);
    EXPECT_EQ(applied("WIFI", "Searching").wifiState, kError);
    const LiveStatusRecord sim = applied("SIM #2", "READY MCC: 21670 IMSI: 2");
    EXPECT_EQ(sim.simNetworkCodes[1], 21670);
    EXPECT_EQ(sim.simOperatorNames[1], "Op (21670)");
    EXPECT_EQ(applied("SIM #1", "READY MCC:21670").simNetworkCodes[0], 0);  // no blank after it
    // Path numbers count from 1, so #2 lands at index 1, and the blank after the name is accepted.
    // A number without a slot, such as 9, changes no path.
    EXPECT_EQ(applied("Path #2 ", "ERROR").paths[1], kError);
    EXPECT_EQ(applied("Path #3", "! OK").paths[2], kWarning);
    EXPECT_EQ(applied("Path #4", "OK").paths[3], kOk);
    EXPECT_EQ(applied("Path #9", "OK").paths, LiveStatusRecord{}.paths);
    EXPECT_EQ(applied("Servers", "10x").servers, (std::array<int, 4>{1, 0, -1, -1}));
    EXPECT_EQ(applied("XEvPoi", "65535").newestDeviceEvent, 0u);
    EXPECT_EQ(applied("XEvPoi", "42").newestDeviceEvent, 42u);
    EXPECT_EQ(applied("XEvPoi", "12345678901234").newestDeviceEvent, 0u);  // too long
}

TEST(StatusBlockV1, OperatorLookedUpOnlyWhenTheCodeChanges) {
    LiveStatusRecord r;
    int lookups = 0;
    const auto lookup = [&](long) {
        ++lookups;
        return std::string("Op");
    };
    applyStatusItem({"SIM #1", "READY MCC: 21670 x"}, r, lookup);
    // The record keeps the code between calls, so the same 21670 costs no second lookup.
    applyStatusItem({"SIM #1", "READY MCC: 21670 x"}, r, lookup);
    EXPECT_EQ(lookups, 1);
    applyStatusItem({"SIM #1", "READY MCC: 21630 x"}, r, lookup);
    EXPECT_EQ(lookups, 2);
}

}  // namespace
}  // namespace ostrel
