// Control lines: what each one makes the device print, what it changes in the answers of both
// generations, and the lines it refuses without changing anything.
#include "SimTestSupport.h"

#include <gtest/gtest.h>

using namespace ostrel::sim;
using namespace ostrel::sim::test;
using namespace std::string_view_literals;

namespace {

// Runs control lines against simulated devices and compares what comes out with the expected
// bytes. control() gathers the acceptance, the printed text and the error message of one line into
// a Controlled, so a test can check the three together. The tables drive loops that build a new
// device per line, because an accepted line can change the state and the event log. Other tests
// give several lines to one device and then read the effect through send() or the device's
// accessors. Expected times and event numbers rest on a fixed clock and five events logged
// beforehand.
struct Controlled {
    bool accepted = false;
    std::string printed;
    std::string error;
};

// The device hands its output over in chunks; joined() makes one string of them, so the tests
// using this helper do not see where a chunk ends. The error goes straight into the result, at
// hand for failure messages.
Controlled control(SimDevice& device, const std::string& line) {
    SimOutput output;
    Controlled result;
    result.accepted = device.control(line, output, result.error);
    result.printed = output.joined();
    return result;
}

struct LineCase {
    const char* line;
    // A string_view carries its own length, which matters because one expected value starts with a
    // zero byte: the sv literal keeps its four bytes, where a plain C string would end before the
    // first.
    std::string_view printed;
};

// Second generation, default state, the clock at 2025-10-05 10:11:12 UTC, five events logged.
const LineCase kSecondGenerationLines[] = {
    {"TOOL>PWR|11.9", "TOOL>PWR|11.9\r\n"},
    {"TOOL>EVT|short", "TOOL>EVT|short\r\n"},
    {"send TOOL>HB", "TOOL>HB"},
    {"send TOOL>PWR|1\\r\\nTOOL>PTH|0", "TOOL>PWR|1\r\nTOOL>PTH|0"},
    {"send \\x00\\xff\\t\\\\", "\0\xff\t\\"sv},
    {"pwr 11.8", "TOOL>PWR|11.8\r\n"},
    {"pwr 10.9 fail", "TOOL>PWR|10.9\r\n"},
    {"hbt", "TOOL>HBT|_10:11:12,05-10-2025\r\n"},
    {"hbx", "TOOL>HBX|_10:11:12,05-10-2025\r\n"},
    {"eth down", "TOOL>ETH|Link:0\r\n"},
    {"eth up", "TOOL>ETH|Link:1 Net:1 DHCP:1\r\n"},
    {"evt", "TOOL>EVT|000006 03 CID: 1130 01 001 1759659072\r\n"},
    {"evt 1401 2 12 serial", "TOOL>EVT|000006 04 CID: 1401 02 012 1759659072\r\n"},
    {"evt 1602 0 0 network", "TOOL>EVT|000006 20 CID: 1602 00 000 1759659072\r\n"},
    {"rep", "TOOL>REP|000005 P1Ack 1759659072\r\nTOOL>PTH|1---\r\n"},
    {"rep 3 2", "TOOL>REP|000003 P2Ack 1759659072\r\nTOOL>PTH|11--\r\n"},
    {"rep 4 3 1759650000", "TOOL>REP|000004 P3Ack 1759650000\r\nTOOL>PTH|1-1-\r\n"},
    {"rep 5 4 0", "TOOL>REP|000005 P4Ack 0\r\nTOOL>PTH|1---\r\n"},
    {"srv 1*0N", "TOOL>SRV|1*0N\r\n"},
    {"chn 11110000NNNN", "TOOL>CHN|11110000NNNN\r\n"},
    {"pth 1-0*", "TOOL>PTH|1-0*\r\n"},
    {"cld mod", "TOOL>CLD|Con:1,MOD\r\n"},
    {"cld wfi", "TOOL>CLD|Con:1,WFI\r\n"},
    {"cld off", "TOOL>CLD|Con:0\r\n"},
    {"ios 0101/10/0", "TOOL>IOS|0101/10/0\r\n"},
    {"ext 10000000/1000", "TOOL>EXT|10000000/1000\r\n"},
    {"ext changed", "TOOL>EXT|01:changed\r\n"},
    {"mod", "TOOL>MOD|SIM1,LTE,23\r\n"},
    {"poi", "TOOL>POI|000005\r\n"},
    {"wifi on", ""},
    {"  hbt  ", "TOOL>HBT|_10:11:12,05-10-2025\r\n"},
    {"# a comment", ""},
    {"", ""},
};

TEST(SimControlTest, SecondGenerationAnnouncesEachChangeWithItsStatusLine) {
    for (const LineCase& c : kSecondGenerationLines) {
        SimDevice device = makeDevice(optionsFor(Generation::Second));
        const Controlled result = control(device, c.line);
        // ASSERT ends the test at a refused line and names it with the device's reason. A wrong
        // printout is an EXPECT, so the remaining lines still run.
        ASSERT_TRUE(result.accepted) << c.line << ": " << result.error;
        EXPECT_EQ(result.printed, c.printed) << c.line;
    }
}

TEST(SimControlTest, FormatCAndDValuesHaveTheirLengths) {
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    const std::string event = control(device, "evt").printed;
    EXPECT_GE(event.size() - 11, 37u) << event;  // without "TOOL>EVT|" and "\r\n"
    const std::string ack = control(device, "rep").printed;
    // The first line alone is measured, since rep prints a path line after it. Taking off the 9
    // characters of "TOOL>REP|" leaves 000006 P1Ack 1759659072: 6 + 1 + 5 + 1 + 10 = 23.
    EXPECT_EQ(ack.substr(0, ack.find("\r\n")).size() - 9, 23u) << ack;
    const std::string none = control(device, "rep 6 2 0").printed;
    // A time of 0 is written as one digit and not padded to ten: 000006 P2Ack 0 is 6 + 1 + 5 + 1 +
    // 1 = 14.
    EXPECT_EQ(none.substr(0, none.find("\r\n")).size() - 9, 14u) << none;
}

TEST(SimControlTest, ValuesKeepTheirLengthsWithAnUnsetClock) {
    SimOptions options = optionsFor(Generation::Second);
    options.unsetClock = true;  // the device believes it is 2000-01-01: nine-digit seconds
    SimDevice device = makeDevice(options);
    // 946684800 has nine digits, so a zero goes in front. Without it the event value would have 36
    // characters instead of 37, and the acknowledgement below 22 instead of 23.
    EXPECT_EQ(control(device, "evt").printed, "TOOL>EVT|000006 03 CID: 1130 01 001 0946684800\r\n");
    EXPECT_EQ(control(device, "rep").printed,
              "TOOL>REP|000006 P1Ack 0946684800\r\nTOOL>PTH|1---\r\n");
}

TEST(SimControlTest, FirstGenerationChangesSilentlyButSendsRawLines) {
    SimDevice device = makeDevice(optionsFor(Generation::First));
    // These lines go to one device in turn. hbt and batch, which make a second-generation device
    // print, are accepted here too but give no output.
    for (const char* line : {"pwr 11.8", "eth down", "evt", "rep", "pth 0---", "hbt", "batch"}) {
        const Controlled result = control(device, line);
        EXPECT_TRUE(result.accepted) << line << ": " << result.error;
        EXPECT_EQ(result.printed, "") << line;
    }
    // Silent does not mean without effect: the evt in the list took the log from 5 to 6.
    EXPECT_EQ(device.events().newestNumber(), 6u);
    EXPECT_EQ(control(device, "TOOL>PWR|1").printed, "TOOL>PWR|1\r\n");
    EXPECT_EQ(control(device, "send x\\r\\n").printed, "x\r\n");
}

TEST(SimControlTest, RefusedLinesChangeNothing) {
    const char* kRefused[] = {
        "bogus",
        "pwr",
        "pwr abc",
        "pwr 12 maybe",
        "eth sideways",
        "eth",
        "wifi maybe",
        "evt 11",
        "evt 11a0",
        "evt 1130 100",
        "evt 1130 1 1000",
        "evt 1130 1 1 moon",
        "evt 1 2 3 4 5 6",
        "rep 99",
        "rep 1 5",
        "rep 1 0",
        "rep x",
        "srv 12",
        "srv 1x--",
        "chn 1---",
        "pth 1----",
        "cld lan",
        "cld",
        "ios",
        "ios a b",
        "ext a b",
        "send bad\\q",
        "send \\x4",
        "send \\",
        "mod x",
        "poi 1",
        "batch now",
        "hbt now",
    };
    for (const char* line : kRefused) {
        // A new device per line keeps a change made by one line from showing up in the checks of
        // the next.
        SimDevice device = makeDevice(optionsFor(Generation::Second));
        // A copy, not a reference, because live() is read again after the line has run; a
        // reference to the device's own state could end up compared with itself.
        const SimLiveState before = device.live();
        const Controlled result = control(device, line);
        EXPECT_FALSE(result.accepted) << line;
        EXPECT_FALSE(result.error.empty()) << line;
        EXPECT_EQ(result.printed, "") << line;
        // Lines such as evt 1130 100 fail on a late argument, after a good code. A log that still
        // ends at 5 shows that nothing is entered before the whole line has been accepted.
        EXPECT_EQ(device.events().newestNumber(), 5u) << line;
        EXPECT_EQ(device.live().paths, before.paths) << line;
        EXPECT_EQ(device.live().volts, before.volts) << line;
        EXPECT_EQ(device.live().io, before.io) << line;
    }
}

TEST(SimControlTest, EventsAndAcknowledgementsReachTheEventLists) {
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    send(device, std::string("config ") + kPassword);
    control(device, "evt 1137 1 3 extio");
    control(device, "rep 6 2 1759659080");
    const std::string events = send(device, "events");
    // The new event is number 6, one after the five logged at the start. rep 6 2 puts its time
    // into slot 2, and slots 1, 3 and 4 stay 0.
    EXPECT_NE(events.find("0006   02  CID:  1137 01 003 (1759659072) 1:0 2:1759659080 3:0 4:0\r\n"),
              std::string::npos)
        << events;

    SimDevice first = makeDevice(optionsFor(Generation::First));
    control(first, "evt 1401 1 12 serial");
    // Without arguments rep acknowledges the newest event at the clock's time, here event 6 at
    // 1759659072, so the two times in the eread line below are equal.
    control(first, "rep");
    EXPECT_NE(send(first, "status").find("XEvPoi  :6\r\n"), std::string::npos);
    send(first, std::string("config ") + kPassword);
    EXPECT_TRUE(
        send(first, "eread 0 10").starts_with("#6|48|0|14A101012|1759659072|1759659072\r\n"));
}

TEST(SimControlTest, FirstGenerationBlockFollowsTheState) {
    SimDevice device = makeDevice(optionsFor(Generation::First));
    std::string block = send(device, "status");
    for (const char* line :
         {"Power   :12.1V OK\r\n", "Cloud   :Connected (IP)\r\n",
          "Ethernet:Connected IP:192.168.1.60 DHCP: 1\r\n",
          "EthStat :IP (1) DHCP (1) LAN (1) WAN (1) DNS (1)\r\n", "WIFI    :Disabled\r\n",
          "Mobile  :READY SIM0 SimNet-4G (23)\r\n",
          "SIM0    :READY MCC: 21670 IMSI: 216701234567890\r\n", "SIM1    :NO SIM\r\n",
          "Path #1 :OK\r\n", "Path #2 :-\r\n", "Path #5 :OK\r\n", "Servers :1---\r\n",
          "Channels:1 - - - - - - - 1 - - -\r\n", "I/O     :00000000/00\r\n"})
        EXPECT_NE(block.find(line), std::string::npos) << line << block;

    // The eight lines build up on one device and the block is read once after the last, so a later
    // line must not undo what an earlier one set.
    for (const char* line : {"pwr 11.1 fail", "eth down", "cld off", "wifi on", "pth 0*--",
                             "chn 10*-0000NNNN", "ios 0010000*/01;0000/0000", "evt"})
        ASSERT_TRUE(control(device, line).accepted) << line;
    block = send(device, "status");
    // The block prints the channel groups of four in another order than chn takes them. From
    // 10*-0000NNNN the first group shows as 1 0 X -, the third, NNNN, as dashes in the middle, and
    // the second, 0000, at the end.
    for (const char* line :
         {"Power   :11.1V FAIL\r\n", "Cloud   :Connecting (MOBILE)\r\n", "Ethernet:Link down\r\n",
          "EthStat :IP (0) DHCP (0) LAN (0) WAN (0) DNS (0)\r\n",
          "WIFI    :Connected IP:192.168.4.23 (72)\r\n", "Path #1 :ERROR\r\n", "Path #2 :! OK\r\n",
          "Path #5 :ERROR\r\n", "Channels:1 0 X - - - - - 0 0 0 0\r\n",
          "I/O     :0010000*/01;0000/0000\r\n", "XEvPoi  :6\r\n"})
        EXPECT_NE(block.find(line), std::string::npos) << line << block;
}

TEST(SimControlTest, BatchPrintsOneScheduledBatchEvenWithoutStatusLines) {
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    // The batch runs from the ETH line to the heartbeat although options.statusLines was not
    // switched on: the control line does not depend on the schedule.
    const std::string batch = control(device, "batch").printed;
    EXPECT_TRUE(batch.starts_with("TOOL>ETH|Link:1 Net:1 DHCP:1\r\n")) << batch;
    EXPECT_TRUE(batch.ends_with("TOOL>HBT|_10:11:12,05-10-2025\r\n")) << batch;
    EXPECT_TRUE(device.tick().chunks.empty()) << "the schedule itself stays off";
}

TEST(SimControlTest, ShortStatusCutsTheDevicesOwnLinesButNotRawOnes) {
    SimOptions options = optionsFor(Generation::Second);
    options.faults.shortStatus = true;
    SimDevice device = makeDevice(options);
    // The cut keeps half the characters, rounded down, and the end line is still added:
    // TOOL>PWR|11.8 has 13 characters, so 6 remain.
    EXPECT_EQ(control(device, "pwr 11.8").printed, "TOOL>P\r\n");
    EXPECT_EQ(control(device, "evt").printed, "TOOL>EVT|000006 03 CID:\r\n");  // value < 37
    // TOOL>REP|000006 P1Ack 1759659072 has 32 characters and keeps 16, ending on the space after
    // the number. The path line is cut on its own, from 13 to 6.
    EXPECT_EQ(control(device, "rep").printed, "TOOL>REP|000006 \r\nTOOL>P\r\n");
    // Text given by the control line itself goes out uncut, so a whole status line can still be
    // sent while the fault is on.
    EXPECT_EQ(control(device, "TOOL>PWR|12.0").printed, "TOOL>PWR|12.0\r\n");
    EXPECT_EQ(control(device, "send TOOL>PWR|12.0").printed, "TOOL>PWR|12.0");
}

}  // namespace
