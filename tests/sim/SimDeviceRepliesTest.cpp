// The replies of the simulated device, byte for byte, per command and generation (the status
// round answers are in SimStatusAnswersTest).
#include "SimTestSupport.h"

#include "core/Checksums.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace ostrel::sim;
using namespace ostrel::sim::test;

namespace {

// Compares the replies of both generations with the expected text. Short replies sit in a table
// whose rows run on a new device each, while the identification and status texts are picked apart
// by label and position. firstGenerationValue() counts from the start of the label and
// secondGenerationValue() from its end, because the two layouts differ. checkDigits() works out
// the expected end of an eight-digit serial from its bytes. The identification tests send config
// first, as a first-generation device refuses ident in normal mode.
struct ReplyCase {
    Generation generation;
    bool inConfigMode;
    const char* command;
    const char* expected;
};

// The section has to stand in brackets: set ETH Ip is not found where set [ETH] Ip is taken.
// Setting the unknown Mtu gives ?not found on the first generation but a bare prompt on the
// second, the same as a successful set, so a reply there does not tell the two apart.
const ReplyCase kReplyCases[] = {
    // First generation, normal mode: no prompt.
    {Generation::First, false, "config 9999", "?login error\r\n"},
    {Generation::First, false, "config 4321", "< CONFIG ON >\r\n> "},
    {Generation::First, false, "exit", "< CONFIG OFF >\r\n"},
    {Generation::First, false, "ident", "?unknown command\r\n"},
    {Generation::First, false, "", ""},
    // First generation, configuration mode: every reply ends with the prompt, except the ones
    // the tool only recognises without it.
    {Generation::First, true, "config 4321", "?already in config mode\r\n> "},
    {Generation::First, true, "exit", "< CONFIG OFF >\r\n"},
    {Generation::First, true, "set [ETH] Ip 10.0.0.5", "\r\n> "},
    {Generation::First, true, "set [ETH] Mtu 1500", "?not found\r\n> "},
    {Generation::First, true, "set ETH Ip 10.0.0.5", "?not found\r\n> "},
    {Generation::First, true, "rem [ETH] Ip", "\r\n> "},
    {Generation::First, true, "rem [WIFI] Ssid", "?not found\r\n> "},
    {Generation::First, true, "applyconfig", "EEPROM: CONFIG WRITTEN\r\n"},
    {Generation::First, true, "setdefaults", "EEPROM: CONFIG WRITTEN\r\n"},
    {Generation::First, true, "passwd 5555 5555", "!password changed\r\n> "},
    {Generation::First, true, "passwd 5555 5556", "?password mismatch\r\n> "},
    {Generation::First, true, "log", "LOG: 0x0000 (disabled)\r\n> "},
    {Generation::First, true, "log 1", "LOG: 0x0001 (enabled)\r\n> "},
    {Generation::First, true, "setmac 00:1E:C0:00:00:01", "!MAC set success\r\n> "},
    {Generation::First, true, "setmfdate #QX1A2509", "\r\n> "},
    {Generation::First, true, "sstformat", "SST-DRV: Drive: QX-4C2A91 ready\r\n> "},
    {Generation::First, true, "simsel 1", "?unknown command\r\n> "},
    {Generation::First, true, "", "\r\n> "},
    // Second generation: every reply ends with "qx:>\r\n"; the clock push is not answered.
    {Generation::Second, false, "config 9999", "ACCESS DENIED\r\nqx:>\r\n"},
    {Generation::Second, false, "config 4321", "CONFIG MODE\r\nqx:>\r\n"},
    {Generation::Second, false, "exit", "NORMAL MODE\r\nqx:>\r\n"},
    {Generation::Second, false, "getconfig", "USER MODE\r\nqx:>\r\n"},
    {Generation::Second, false, "TOH _10:11:12;05-10-2025", ""},
    {Generation::Second, false, "", "qx:>\r\n"},
    {Generation::Second, true, "config 4321", "CONFIG MODE\r\nqx:>\r\n"},
    {Generation::Second, true, "exit", "NORMAL MODE\r\nqx:>\r\n"},
    {Generation::Second, true, "set [ETH] Ip 10.0.0.5", "qx:>\r\n"},
    {Generation::Second, true, "set [ETH] Mtu 1500", "qx:>\r\n"},
    {Generation::Second, true, "rem [ETH] Ip", "qx:>\r\n"},
    {Generation::Second, true, "applyconfig", "Config written\r\nqx:>\r\n"},
    {Generation::Second, true, "setdefaults", "qx:>\r\n"},
    {Generation::Second, true, "setident AdminPass 5555", "qx:>\r\n"},
    {Generation::Second, true, "setident EMAC 00:1E:C0:00:00:01", "Ident written\r\nqx:>\r\n"},
    {Generation::Second, true, "setident Manufact QX-200/2510", "Ident written\r\nqx:>\r\n"},
    {Generation::Second, true, "log", "LOG: 0x0000 (disabled)\r\nqx:>\r\n"},
    {Generation::Second, true, "simsel 2", "qx:>\r\n"},
    {Generation::Second, true, "format", "qx:>\r\n"},
    // Without a folder to show as its drive (--drive), the device has none.
    {Generation::Second, true, "drive 1", "Drive not ready\r\n"},
    {Generation::Second, true, "passwd 1 1", "Unknown command\r\nqx:>\r\n"},
    {Generation::Second, true, "", "qx:>\r\n"},
};

TEST(SimDeviceRepliesTest, EachCommandGetsTheReplyOfItsGeneration) {
    for (const ReplyCase& c : kReplyCases) {
        // Rows such as passwd, exit and rem change the device, so a shared one would make the
        // result depend on the order of the table.
        SimDevice device = makeDevice(optionsFor(c.generation));
        if (c.inConfigMode) {
            // The login reply is read here and thrown away, so that the comparison below sees the
            // reply to the tested command alone.
            ASSERT_FALSE(send(device, std::string("config ") + kPassword).empty());
        }
        EXPECT_EQ(send(device, c.command), c.expected)
            << "generation " << static_cast<int>(c.generation) << ", command '" << c.command << "'";
    }
}

// The value of a first-generation label: 7 characters after the label's start, up to "\r".
std::string firstGenerationValue(const std::string& reply, const std::string& label) {
    const std::size_t at = reply.find(label);
    // A text that matches no expected value makes the comparison fail with a readable message,
    // where going on with npos would give a meaningless position.
    if (at == std::string::npos) return "<missing>";
    // The labels used here have six characters, such as "CPUID:", so the value starts at 7, after
    // one more character behind the colon. The search for the return starts at the label, and
    // subtracting at and 7 turns its position into the length of the value.
    return reply.substr(at + 7, reply.find('\r', at) - at - 7);
}

// The value of a second-generation label: after the label up to "\r\n".
std::string secondGenerationValue(const std::string& reply, const std::string& label) {
    const std::size_t at = reply.find(label);
    if (at == std::string::npos) return "<missing>";
    // The label is passed with its padding and the spaces after the colon, so the value starts
    // right behind it and needs no fixed offset.
    const std::size_t start = at + label.size();
    return reply.substr(start, reply.find("\r\n", start) - start);
}

// The three bytes are the six hex digits of the serial, in order. The buffer holds two digits and
// the closing zero, and %02X keeps a leading zero, so the serial grows from six digits to eight
// whatever the checksum is.
std::string checkDigits(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    const std::uint8_t bytes[] = {a, b, c};
    char text[3];
    std::snprintf(text, sizeof text, "%02X", ostrel::crc8(bytes, 3));
    return text;
}

TEST(SimDeviceRepliesTest, FirstGenerationIdentificationLayout) {
    // Both serial forms run through the same checks, which shows that the two extra digits do not
    // shift the other fields.
    for (bool eightDigits : {false, true}) {
        SimOptions options = optionsFor(Generation::First);
        options.identity.eightDigitSerial = eightDigits;
        SimDevice device = makeDevice(options);
        send(device, "config 4321");
        const std::string reply = send(device, "ident");
        ASSERT_NE(reply.find("Unit Identification"), std::string::npos);
        EXPECT_TRUE(reply.ends_with("\r\n> "));
        // The digits 4C2A91 are passed to checkDigits() as 0x4C, 0x2A and 0x91. If the serial
        // changes, the text and these bytes have to change together.
        const std::string serial =
            "OST1-4C2A91" + (eightDigits ? checkDigits(0x4C, 0x2A, 0x91) : "");
        EXPECT_EQ(firstGenerationValue(reply, "S/N  :"), serial);
        const std::string firmware = firstGenerationValue(reply, "FW   :");
        // ASSERT, because substr throws when its start lies past the end. The version takes
        // characters 7 to 10 and the build code 12 to 15, which closes the 16.
        ASSERT_EQ(firmware.size(), 16u);
        EXPECT_EQ(firmware.substr(7, 4), "1.23");   // main version digit first
        EXPECT_EQ(firmware.substr(12, 4), "P612");  // build code
        EXPECT_EQ(firstGenerationValue(reply, "BOOT :"), "B1.02");
        EXPECT_EQ(firstGenerationValue(reply, "CPUID:"), "0x1F2E3D4C");
        EXPECT_EQ(firstGenerationValue(reply, "MAC  :"), "00:1E:C0:4C:2A:91");
        EXPECT_EQ(firstGenerationValue(reply, "IMEI :"), "356938035643809");
        EXPECT_EQ(firstGenerationValue(reply, "CCID0:"), "8936300000001234567");
        // A dash stands in for the card number of an empty slot, so the label is there even
        // without a SIM.
        EXPECT_EQ(firstGenerationValue(reply, "CCID1:"), "-");
    }
}

TEST(SimDeviceRepliesTest, SecondGenerationIdentificationLayout) {
    for (bool eightDigits : {false, true}) {
        SimOptions options = optionsFor(Generation::Second);
        options.identity.eightDigitSerial = eightDigits;
        SimDevice device = makeDevice(options);
        send(device, "config 4321");
        const std::string reply = send(device, "ident");
        ASSERT_NE(reply.find("UNIT IDENTIFICATION"), std::string::npos);
        EXPECT_TRUE(reply.ends_with("\r\nqx:>\r\n"));
        // 7B03E5 gives the bytes 0x7B, 0x03 and 0xE5; the zero in the middle pair belongs to the
        // digits and must not be lost.
        const std::string serial =
            "OST2-7B03E5" + (eightDigits ? checkDigits(0x7B, 0x03, 0xE5) : "");
        // Because the label includes the column padding, a changed width shows up as <missing> and
        // not as a value with stray spaces.
        EXPECT_EQ(secondGenerationValue(reply, "Serial No         :  "), serial);
        EXPECT_EQ(secondGenerationValue(reply, "Type/MFT          :  "), "QX-200/2509");
        EXPECT_EQ(secondGenerationValue(reply, "Firmware version  :  "), "OSTREL 2.05 PA03");
        EXPECT_EQ(secondGenerationValue(reply, "Build Date/Time   :  "), "2025-10-03 14:12:00");
        EXPECT_EQ(secondGenerationValue(reply, "Boot version      :  "), "B2.01");
        EXPECT_EQ(secondGenerationValue(reply, "CPU ID            :  "),
                  "3A0047001851333437383531");
        EXPECT_EQ(secondGenerationValue(reply, "Ethernet MAC      :  "), "00:1E:C0:7B:03:E5");
        EXPECT_EQ(secondGenerationValue(reply, "Wifi MAC          :  "), "00:00:00:00:00:00");
        EXPECT_EQ(secondGenerationValue(reply, "Modem IMEI        :  "), "861536030123456");
        EXPECT_EQ(secondGenerationValue(reply, "SIM1 CCID         :  "), "8936300000007654321");
        EXPECT_EQ(secondGenerationValue(reply, "SIM2 CCID         :  "), "8936300000007654322");
    }
}

TEST(SimDeviceRepliesTest, FirstGenerationStatusBlock) {
    SimDevice device = makeDevice(optionsFor(Generation::First));
    const std::string reply = send(device, "status");
    const std::size_t start = reply.find("-------- Status Information --------\r\n");
    // start is a search position further down, so a missing header has to end the test here.
    ASSERT_NE(start, std::string::npos);
    EXPECT_NE(reply.find("- Status Information -"), std::string::npos);
    EXPECT_TRUE(reply.ends_with("-------- Status End --------\r\n"));  // no prompt after it
    // Every line between the markers: an 8-character name, ':' and the value.
    std::size_t pos = reply.find("\r\n", start) + 2;
    // The end marker bounds the loop, so that line itself is not measured as a name and a value.
    const std::size_t end = reply.find("-------- Status End");
    int lines = 0;
    while (pos < end) {
        // An end line is found on each pass, since the end marker behind the block has one of its
        // own.
        const std::size_t eol = reply.find("\r\n", pos);
        // Short names are padded to eight characters: "Time" has four letters and four spaces,
        // which puts its ':' at index 8. A name of nine characters would push the colon out of
        // place.
        EXPECT_EQ(reply[pos + 8], ':') << reply.substr(pos, eol - pos);
        pos = eol + 2;
        ++lines;
    }
    // The minimum also proves that the loop ran; with no lines between the markers the colon check
    // would pass without testing anything.
    EXPECT_GE(lines, 15);
    EXPECT_NE(reply.find("Time    :10:11:12,05-10-2025 (1)\r\n"), std::string::npos);
    // The number of the newest event, here the last of the five logged at the start.
    EXPECT_NE(reply.find("XEvPoi  :5\r\n"), std::string::npos);
}

TEST(SimDeviceRepliesTest, SecondGenerationBannerShowsTheUnsetClock) {
    SimOptions options = optionsFor(Generation::Second);
    options.unsetClock = true;
    SimDevice device = makeDevice(options);
    std::string banner = send(device, "status");
    EXPECT_NE(banner.find("- GENERAL STATUS -"), std::string::npos);
    EXPECT_TRUE(banner.ends_with("qx:>\r\n"));
    // An unset clock is shown as zeros and not as the date in 2000 that the device believes in.
    EXPECT_NE(banner.find("Machine time      :  0000:00:00:00\r\n"), std::string::npos);
    EXPECT_NE(banner.find("Power             :  OK (12.1V)\r\n"), std::string::npos);
    EXPECT_NE(banner.find("Config            :  READY\r\n"), std::string::npos);

    // The clock push sets the clock: the banner shows the pushed time.
    EXPECT_EQ(send(device, "TOH _08:09:10;04-10-2025"), "");
    // The push was taken in normal mode, without config before it. It gets no reply, so the
    // device's own flag and the next banner are where its effect shows.
    EXPECT_TRUE(device.clockSet());
    banner = send(device, "status");
    EXPECT_EQ(banner.find("Machine time      :  0000:00:00:00"), std::string::npos);
    // The push has ';' between time and date, the banner a ','. The seconds are still 10 because
    // the test's clock does not move between the two commands.
    EXPECT_NE(banner.find("UTC time          :  08:09:10,04-10-2025\r\n"), std::string::npos);
}

TEST(SimDeviceRepliesTest, SecondGenerationBannerWithASetClock) {
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    const std::string banner = send(device, "status");
    // The counterpart to the unset clock: the zeros mark a clock that is not set, so they must be
    // absent from the start here, without a push.
    EXPECT_EQ(banner.find("0000:00:00:00"), std::string::npos);
    EXPECT_NE(banner.find("UTC time          :  10:11:12,05-10-2025\r\n"), std::string::npos);
}

}  // namespace
