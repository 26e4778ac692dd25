// The status texts of the second generation ("TOOL>" lines, round steps, "GENERAL STATUS")
// and the input/output strings, read into the live status record.
#include "device/link/LinkState.h"
#include "device/live/StatusCharacters.h"
#include "device/live/StatusStepParser.h"
#include "device/live/ToolLineParser.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

using namespace live_state;
// Feeds sample answers to several parsers that write into a LiveStatusRecord and checks the fields
// afterwards. The record carries state from call to call: a lost link can show as an error first
// and as absent the next time, and a stored network code decides whether an operator is looked up
// again. Tests that parse several texts in a row therefore depend on their order. parseToolLines
// also returns effects, such as a round to start, beside what it writes to the record. The clock
// checks measure against this fixed time, so the day of the run does not matter.
const CalendarTime kNow{2026, 12, 18, 20, 0, 0};

// Copies part of a state array into a vector so that one comparison covers the range. Bounds are
// not checked: from plus count must fit in the array.
std::vector<int> states(const auto& array, std::size_t from, std::size_t count) {
    return std::vector<int>(array.begin() + static_cast<std::ptrdiff_t>(from),
                            array.begin() + static_cast<std::ptrdiff_t>(from + count));
}

TEST(ToolLines, ChannelsArriveEthernetModemWifi) {
    LiveStatusRecord r;
    // The text lists Ethernet, modem and WiFi in fours, but the record keeps WiFi at 4 to 7 and
    // modem at 8 to 11. The final NNNN therefore lands at index 4 and the zeros at index 8.
    const ToolLineEffects fx = parseToolLines("TOOL>CHN|11110000NNNN\r\n", r, kNow);
    EXPECT_EQ(states(r.channels, 0, 4), (std::vector<int>{1, 1, 1, 1}));  // Ethernet
    EXPECT_EQ(states(r.channels, 4, 4), (std::vector<int>{3, 3, 3, 3}));  // WiFi
    EXPECT_EQ(states(r.channels, 8, 4), (std::vector<int>{0, 0, 0, 0}));  // Modem
    EXPECT_TRUE(fx.linkStatesChanged);
}

TEST(ToolLines, UnknownCharactersKeepTheStateDashClearsIt) {
    LiveStatusRecord r;
    r.servers = {1, 0, 2, 3};
    // The x and the ? keep the 1 and the 2 in their places, the dash turns 0 into -1, and the last
    // character replaces 3 with 1.
    parseToolLines("TOOL>SRV|x-?1", r, kNow);
    EXPECT_EQ(states(r.servers, 0, 4), (std::vector<int>{1, -1, 2, 1}));
}

TEST(ToolLines, OnlyALastHeartbeatExtLineSuppressesTheClockPush) {
    struct Case {
        const char* text;
        bool push;
    } cases[] = {
        {"TOOL>PWR|12.1\r\nTOOL>HBX|_20:00:00,18-12-2026\r\n", false},
        {"TOOL>HBX|_20:00:00,18-12-2026\r\nTOOL>PWR|12.1\r\n", true},
        {"TOOL>HBT|_20:00:00,18-12-2026\r\n", true},
        {"TOOL>HBX|_20:00:00,18-12-2026", false},  // no line end after it
    };
    for (const Case& c : cases) {
        LiveStatusRecord r;
        EXPECT_EQ(parseToolLines(c.text, r, kNow).pushClock, c.push) << c.text;
    }
}

TEST(ToolLines, HeartbeatSetsTheClockAndItsState) {
    // Against 20:00:00, five seconds either way is good and six is an error, yet that clock is
    // still taken and ticks. A time that cannot be read leaves no clock and stops the tick; a
    // semicolon in place of the comma is enough for that.
    struct Case {
        const char* line;
        bool hasClock;
        int state;
        ToolLineEffects::Tick tick;
    } cases[] = {
        {"TOOL>HBT|_20:00:05,18-12-2026", true, kOk, ToolLineEffects::Tick::Start},
        {"TOOL>HBT|_19:59:55,18-12-2026", true, kOk, ToolLineEffects::Tick::Start},
        {"TOOL>HBT|_20:00:06,18-12-2026", true, kError, ToolLineEffects::Tick::Start},
        {"TOOL>HBT|", false, kError, ToolLineEffects::Tick::Stop},  // empty time
        {"TOOL>HBT|_", false, kError, ToolLineEffects::Tick::Stop},
        {"TOOL>HBT|_20:00:05", false, kError, ToolLineEffects::Tick::Stop},  // too short
        {"TOOL>HBX|_20:00:00;18-12-2026", false, kError, ToolLineEffects::Tick::Stop},
    };
    for (const Case& c : cases) {
        LiveStatusRecord r;
        const ToolLineEffects fx = parseToolLines(c.line, r, kNow);
        EXPECT_EQ(r.hasDeviceClock, c.hasClock) << c.line;
        EXPECT_EQ(r.clockState, c.state) << c.line;
        EXPECT_EQ(fx.tick, c.tick) << c.line;
    }
}

TEST(ToolLines, EthernetLinkDownAndUp) {
    LiveStatusRecord r;
    r.ethernetState = kOk;
    r.lanTestState = kOk;
    r.dhcpState = r.wanTestState = r.dnsTestState = kOk;
    r.ethernetIp = "10.0.0.2";
    // The change from good to down shows as an error once, and the DHCP state and the address are
    // cleared with it. The same line again finds no good link to lose, so the state drops to none.
    EXPECT_FALSE(parseToolLines("TOOL>ETH|Link:0", r, kNow).readEthernetAddress);
    EXPECT_EQ(r.ethernetState, kError);
    EXPECT_EQ(r.lanTestState, kError);
    EXPECT_EQ(r.dhcpState, kNone);
    EXPECT_EQ(r.ethernetIp, "");
    parseToolLines("TOOL>ETH|Link:0", r, kNow);  // was not 1 any more
    EXPECT_EQ(r.ethernetState, kNone);

    const ToolLineEffects up = parseToolLines("TOOL>ETH|Link:1,Net:1,DHCP:0", r, kNow);
    EXPECT_TRUE(up.readEthernetAddress);
    EXPECT_EQ(r.ethernetState, kOk);
    EXPECT_EQ(r.lanTestState, kOk);
    EXPECT_EQ(r.dhcpState, kError);
}

TEST(ToolLines, CloudConnectionPerMedium) {
    LiveStatusRecord r;
    parseToolLines("TOOL>CLD|Con:1,MOD", r, kNow);
    EXPECT_EQ(r.cloudLink(CloudMedium::Modem), kOk);
    // No medium is named, so the error goes to the one that was connected, the modem. Repeated,
    // the line clears the three entries to -1.
    parseToolLines("TOOL>CLD|Con:0", r, kNow);
    EXPECT_EQ(r.cloudLink(CloudMedium::Modem), kError);
    EXPECT_EQ(r.cloudLink(CloudMedium::Ethernet), kNone);
    parseToolLines("TOOL>CLD|Con:0", r, kNow);
    EXPECT_EQ(r.cloudLinks, (std::array<int, 3>{-1, -1, -1}));
    parseToolLines("TOOL>CLD|Con:", r, kNow);  // nothing after the marker
    EXPECT_EQ(r.cloudLinks, (std::array<int, 3>{-1, -1, -1}));
}

TEST(ToolLines, ExtWithAColonStartsARoundInsteadOfExpansionStates) {
    LiveStatusRecord r;
    r.expansionInputs[0] = kOk;
    const ToolLineEffects fx = parseToolLines("TOOL>EXT|01:changed", r, kNow);
    EXPECT_TRUE(fx.startRound);
    EXPECT_EQ(r.expansionInputs[0], kOk);
    // Expansion inputs read straight here, 1 as good and 0 as an error, the reverse of the
    // device's own inputs in "0101/10/0". Among outputs 2 is off and 3 is on, so 0132 gives 4, 5,
    // 5, 4.
    EXPECT_FALSE(parseToolLines("TOOL>EXT|10T1/0132", r, kNow).startRound);
    EXPECT_EQ(states(r.expansionInputs, 0, 5), (std::vector<int>{1, 0, 2, 1, -1}));
    EXPECT_EQ(states(r.expansionOutputs, 0, 5), (std::vector<int>{4, 5, 5, 4, -1}));
}

TEST(ToolLines, EventsAndAcknowledgementsAreHandedOn) {
    LiveStatusRecord r;
    const ToolLineEffects fx = parseToolLines(
        "TOOL>EVT|000012 20 CID: 1602 00 000 1766088000\r\nTOOL>REP|000012 P1Ack 1766088002\r\n", r,
        kNow);
    EXPECT_EQ(fx.liveEvents, (std::vector<std::string>{"000012 20 CID: 1602 00 000 1766088000"}));
    EXPECT_EQ(fx.acknowledgements, (std::vector<std::string>{"000012 P1Ack 1766088002"}));
}

TEST(ToolLines, ShortAndForeignLinesAreNoValue) {
    LiveStatusRecord r;
    const LiveStatusRecord before = r;
    for (const char* text : {"TOOL>", "TOOL>PW", "TOOL>SRV", "TOOL>SRV|", "TOOL>CHN|", "TOOL>IOS|",
                             "TOOLXPWR|1", "TOOL>MOD|1", "TOOL>POI|1", "\r\n\r\n"}) {
        parseToolLines(text, r, kNow);
        EXPECT_EQ(r.servers, before.servers) << text;
        EXPECT_EQ(r.channels, before.channels) << text;
        EXPECT_EQ(r.powerText, "") << text;
    }
}

TEST(InputOutputString, ReadOnlyInItsTwoShapes) {
    // Accepted are four or eight inputs, two outputs and one tamper digit, with or without a line
    // end. Five inputs, a missing tamper digit or a trailing x refuse the whole string.
    struct Case {
        const char* text;
        bool read;
        std::vector<int> inputs;
        std::vector<int> outputs;
        int tamper;
    } cases[] = {
        {"0101/10/0", true, {1, 0, 1, 0, -1, -1, -1, -1}, {5, 4}, kOk},
        {"0101/10/0\r\n", true, {1, 0, 1, 0, -1, -1, -1, -1}, {5, 4}, kOk},
        {"0T*1x101/23/1", true, {1, 2, 3, 0, -1, 0, 1, 0}, {4, 5}, kError},
        {"0101/10/0x", false, {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1}, kNone},
        {"0101/10", false, {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1}, kNone},
        {"01010/10/0", false, {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1}, kNone},
        {"", false, {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1}, kNone},
    };
    for (const Case& c : cases) {
        LiveStatusRecord r;
        // Filled beforehand to show that a refused string clears old inputs and outputs to -1
        // rather than leaving them standing.
        r.inputs.fill(kOk);
        r.outputs.fill(kOutputOn);
        EXPECT_EQ(parseInputOutputString(c.text, r), c.read) << c.text;
        EXPECT_EQ(states(r.inputs, 0, 8), c.inputs) << c.text;
        EXPECT_EQ(states(r.outputs, 0, 2), c.outputs) << c.text;
        EXPECT_EQ(r.tamperState, c.tamper) << c.text;
    }
}

TEST(InputOutputString, ExpansionNeedsASlash) {
    LiveStatusRecord r;
    r.expansionInputs.fill(kOk);
    // Without a slash the old states are cleared, not kept. The next string has 70 inputs and 40
    // outputs, and places 63 and 31 must be filled from it.
    parseExpansionString("0101", r);
    EXPECT_EQ(r.expansionInputs[0], kNone);
    parseExpansionString(std::string(70, '1') + "/" + std::string(40, '3') + "\r\n", r);
    EXPECT_EQ(r.expansionInputs[63], kOk);
    EXPECT_EQ(r.expansionOutputs[31], kOutputOn);
}

TEST(InputOutputString, FirstGenerationGroupsBySlashAndSemicolon) {
    LiveStatusRecord r;
    // The slash parts inputs from outputs, the semicolon parts the device from its expansion.
    // Expansion inputs are inverted in this form, 0 being good, unlike in parseExpansionString.
    parseInputOutputItem("0010000*/01;0000/0000", r);
    EXPECT_EQ(states(r.inputs, 0, 8), (std::vector<int>{1, 1, 0, 1, 1, 1, 1, 3}));
    EXPECT_EQ(states(r.outputs, 0, 2), (std::vector<int>{4, 5}));
    EXPECT_EQ(states(r.expansionInputs, 0, 5), (std::vector<int>{1, 1, 1, 1, -1}));
    EXPECT_EQ(states(r.expansionOutputs, 0, 5), (std::vector<int>{4, 4, 4, 4, -1}));
}

TEST(InputOutputString, CloudFormTakesTamperAfterTheSecondSlash) {
    LiveStatusRecord r;
    // The order is inputs, expansion inputs, outputs, expansion outputs, tamper, and a 1 is an
    // error in both input groups. An empty place after the second slash sets the tamper state back
    // to none.
    parseCloudInputOutputString("0101;11/10;01/0", r);
    EXPECT_EQ(states(r.inputs, 0, 5), (std::vector<int>{1, 0, 1, 0, -1}));
    EXPECT_EQ(states(r.expansionInputs, 0, 3), (std::vector<int>{0, 0, -1}));
    EXPECT_EQ(states(r.outputs, 0, 2), (std::vector<int>{5, 4}));
    EXPECT_EQ(states(r.expansionOutputs, 0, 3), (std::vector<int>{4, 5, -1}));
    EXPECT_EQ(r.tamperState, kOk);
    parseCloudInputOutputString("0101/10/", r);
    EXPECT_EQ(r.tamperState, kNone);
}

// ---- Round steps ---------------------------------------------------------------------------

void step(int n, const std::string& answer, LiveStatusRecord& r, SimCards* sims = nullptr) {
    const auto lookup = [](long code) { return "Net" + std::to_string(code); };
    // Steps count from 0 and are added to the job number of the first one; the sum tells the
    // parser which answer it has.
    parseStatusStepAnswer(job::kStatusRoundFirst + n, answer, r, lookup, sims);
}

TEST(StatusSteps, EthernetAndNetwork) {
    LiveStatusRecord r;
    step(0, "DHCP: OK\r\nIP: 192.168.1.60\r\nMask: 255.255.255.0\r\n", r);
    EXPECT_EQ(r.dhcpState, kOk);
    EXPECT_EQ(r.ethernetIp, "192.168.1.60");
    step(0, "DHCP: FAIL\r\nIP: 192.168.100.200/255.255.255.0\r\n", r);
    EXPECT_EQ(r.dhcpState, kError);
    EXPECT_EQ(r.ethernetIp, "192.168.100.200/255");  // 19 characters
    step(0, "IP:\r\n", r);                           // the line ends before the address: no value
    EXPECT_EQ(r.ethernetIp, "192.168.100.200/255");

    step(1, "Link: 1\r\nNet: 0\r\n", r);
    EXPECT_EQ(r.ethernetState, kOk);
    EXPECT_EQ(r.lanTestState, kError);
    // A round step takes a good link straight to none, whereas the TOOL line for a lost link shows
    // an error first. The DHCP state and the address are cleared in both cases.
    step(1, "Link: 0\r\n", r);
    EXPECT_EQ(r.ethernetState, kNone);
    EXPECT_EQ(r.dhcpState, kNone);
    EXPECT_EQ(r.ethernetIp, "");
}

TEST(StatusSteps, Wifi) {
    LiveStatusRecord r;
    step(2, "State: on\r\nLocal IP: 192.168.4.7\r\nRSSI: -61\r\n", r);
    EXPECT_EQ(r.wifiState, kOk);
    EXPECT_EQ(r.wifiIp, "192.168.4.7");
    EXPECT_EQ(r.wifiSignal, -61);
    // A dash for the address is an error while WiFi was good, and none once that error is set, so
    // the same answer twice gives two states.
    step(2, "Local IP: -\r\n", r);
    EXPECT_EQ(r.wifiState, kError);
    EXPECT_EQ(r.wifiIp, "");
    step(2, "Local IP: -\r\n", r);
    EXPECT_EQ(r.wifiState, kNone);
    step(2, "Local IP:\r\n", r);  // too short: as it was
    EXPECT_EQ(r.wifiState, kNone);
}

TEST(StatusSteps, CloudConnection) {
    // The long names mean connected; the short ones, ETH and MOD, give that medium an error.
    // Starting from three good links shows that the other media are cleared once the label is
    // found.
    struct Case {
        const char* answer;
        std::array<int, 3> links;  // Ethernet, WiFi, Modem
    } cases[] = {
        {"Connection  :  Ethernet\r\n", {1, -1, -1}},
        {"Connection  :  ETH\r\n", {0, -1, -1}},
        {"Connection  :  Modem\r\n", {-1, -1, 1}},
        {"Connection  :  MOD\r\n", {-1, -1, 0}},
        {"Connection  :  none\r\n", {-1, -1, -1}},
        {"nothing\r\n", {1, 1, 1}},  // no label: as it was
    };
    for (const Case& c : cases) {
        LiveStatusRecord r;
        r.cloudLinks = {1, 1, 1};
        step(3, c.answer, r);
        EXPECT_EQ(r.cloudLinks, c.links) << c.answer;
    }
}

TEST(StatusSteps, Modem) {
    LiveStatusRecord r;
    step(4,
         "RAT         :  LTE\r\nLocal IP    :  10.64.12.7\r\nOperator    :  SimNet\r\n"
         "Working SIM :  2\r\nLast SQ     :  23\r\n",
         r);
    EXPECT_EQ(r.networkType, network_type::k4G);
    EXPECT_EQ(r.modemState, kOk);
    EXPECT_EQ(r.networkText, "SimNet");
    EXPECT_EQ(r.activeSim, 1);
    EXPECT_EQ(r.modemSignal, 23);
    // A network without an address is a warning, and no network at all is an error. The working
    // SIM counts from 1 in the text and from 0 in the record, with -1 for the dash.
    step(4, "RAT         :  GSM\r\nLocal IP    :  -\r\nWorking SIM :  -\r\n", r);
    EXPECT_EQ(r.networkType, network_type::k2G);
    EXPECT_EQ(r.modemState, kWarning);
    EXPECT_EQ(r.activeSim, -1);
    step(4, "RAT         :  none\r\nLast SQ     :  123456789012\r\n", r);
    EXPECT_EQ(r.modemState, kError);
    EXPECT_EQ(r.networkType, network_type::kNone);
    EXPECT_EQ(r.modemSignal, 23);  // a number too long for its field is no value
}

TEST(StatusSteps, SimCardsWithTheirCodesNamesCcidsAndApns) {
    LiveStatusRecord r;
    SimCards sims;
    step(5,
         "SIM1 Status :  READY\r\nSIM1 IMSI   :  216701234567890\r\nSIM1 CCID   :  8936\r\n"
         "SIM1 APN    :  -\r\nSIM2 Status :  NO SIM\r\n",
         r, &sims);
    // The code is the first five digits of the IMSI, 21670 out of 216701234567890. An IMSI of four
    // digits gives what it has, 2167.
    EXPECT_EQ(r.simNetworkCodes[0], 21670);
    EXPECT_EQ(r.simOperatorNames[0], "Net21670");
    EXPECT_EQ(r.simApns[0], "");
    EXPECT_EQ(sims.ccids[0], "8936");
    EXPECT_EQ(r.simNetworkCodes[1], 0);
    EXPECT_EQ(sims.ccids[1], "");
    EXPECT_TRUE(sims.read[0] && sims.read[1]);
    step(5, "SIM1 Status :  READY\r\nSIM1 IMSI   :  2167\r\nSIM1 APN    :  internet\r\n", r);
    EXPECT_EQ(r.simNetworkCodes[0], 2167);
    EXPECT_EQ(r.simApns[0], "internet");
}

TEST(StatusSteps, OperatorLookedUpAgainOnlyWhenTheCodeChanges) {
    // An unreadable IMSI clears the stored code along with the name, so the 21630 after it counts
    // as a change and costs a third lookup, although it was found before.
    struct Case {
        const char* imsi;  // of SIM 1, READY
        int lookupsAfter;
        const char* name;
    } cases[] = {
        {"216701234567890", 1, "Op21670"},
        {"216701234567890", 1, "Op21670"},  // the same code: the name stays
        {"216301234567890", 2, "Op21630"},
        {"x", 2, ""},  // no code: no name
        {"216301234567890", 3, "Op21630"},
    };
    LiveStatusRecord r;
    int lookups = 0;
    const OperatorNameLookup lookup = [&](long code) {
        ++lookups;
        return "Op" + std::to_string(code);
    };
    for (const Case& c : cases) {
        const std::string answer =
            std::string("SIM1 Status :  READY\r\nSIM1 IMSI   :  ") + c.imsi + "\r\n";
        parseStatusStepAnswer(job::kStatusRoundFirst + 5, answer, r, lookup);
        EXPECT_EQ(lookups, c.lookupsAfter) << c.imsi;
        EXPECT_EQ(r.simOperatorNames[0], c.name) << c.imsi;
    }
    // A SIM that is not ready forgets its name; ready again, it is looked up again.
    parseStatusStepAnswer(job::kStatusRoundFirst + 5, "SIM1 Status :  NO SIM\r\n", r, lookup);
    EXPECT_EQ(r.simOperatorNames[0], "");
    parseStatusStepAnswer(job::kStatusRoundFirst + 5,
                          "SIM1 Status :  READY\r\nSIM1 IMSI   :  216301234567890\r\n", r, lookup);
    EXPECT_EQ(lookups, 4);
    EXPECT_EQ(r.simOperatorNames[0], "Op21630");
}

TEST(StatusSteps, RepstatFromTheThirteenthCharacter) {
    LiveStatusRecord r;
    // Values start at index 12, behind label, colon and blank. Channels arrive as Ethernet, modem,
    // WiFi, so the 0 in fifth place goes to index 8 and the final N and * go to 6 and 7. The x
    // among the paths reads as 0.
    step(6, "Path      : 1-0x\r\nServers   : 1*N-\r\nChannels  : 1---0-----N*\r\n", r);
    EXPECT_EQ(states(r.paths, 0, 5), (std::vector<int>{1, -1, 0, 0, -1}));
    EXPECT_EQ(states(r.servers, 0, 4), (std::vector<int>{1, 2, 3, -1}));
    EXPECT_EQ(r.channels[0], kOk);
    EXPECT_EQ(r.channels[8], kError);  // the fifth character is Modem 1
    EXPECT_EQ(r.channels[6], kNoNetwork);
    EXPECT_EQ(r.channels[7], kWarning);
    step(6, "Path      :\r\n", r);  // shorter than the offset: as it was
    EXPECT_EQ(r.paths[0], kOk);
}

TEST(StatusSteps, IoAndExpansionAnswers) {
    LiveStatusRecord r;
    step(7, "0101/10/0\r\n", r);
    EXPECT_EQ(states(r.inputs, 0, 4), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(states(r.outputs, 0, 2), (std::vector<int>{5, 4}));
    EXPECT_EQ(r.tamperState, kOk);
    // Expansion digits are not inverted in this answer: eight zeros are eight errors, while the
    // zeros among the inputs of step 7 are good.
    step(8, "00000000/0000\r\n", r);
    EXPECT_EQ(states(r.expansionInputs, 0, 9), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, -1}));
    EXPECT_EQ(states(r.expansionOutputs, 0, 5), (std::vector<int>{4, 4, 4, 4, -1}));
}

TEST(GeneralStatus, PowerAndClock) {
    LiveStatusRecord r;
    parseGeneralStatusAnswer(
        "------------ GENERAL STATUS ------------\r\nUTC time          :  20:00:03,18-12-2026\r\n"
        "Power             :  OK (13.8V)\r\nConfig            :  READY\r\n",
        r, kNow);
    EXPECT_EQ(r.powerState, kOk);
    EXPECT_EQ(r.powerText, "13.8V");
    EXPECT_EQ(r.clockState, kOk);
    EXPECT_EQ(r.deviceClock.second, 3);
    // The lines are found by their labels, here in the reverse order. A power failure changes the
    // state but leaves the old voltage text, and an unreadable time drops the clock.
    parseGeneralStatusAnswer(
        "Power             :  FAIL (9.1V)\r\nUTC time          :  0000:00:00:00\r\n", r, kNow);
    EXPECT_EQ(r.powerState, kError);
    EXPECT_EQ(r.powerText, "13.8V");
    EXPECT_FALSE(r.hasDeviceClock);
    EXPECT_EQ(r.clockState, kError);
}

}  // namespace
}  // namespace ostrel
