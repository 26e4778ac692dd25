// The datagrams of the discovery byte by byte: the answer port rule and the request, the
// command datagrams with their checksum, and the MAC texts they are made from.
#include "discovery/protocol/BroadcastAddress.h"
#include "discovery/protocol/DiscoveryDatagrams.h"
#include "discovery/protocol/DiscoverySettings.h"
#include "discovery/protocol/MacAddressText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::scout {
namespace {

// Takes ints, so that values above 0x7F such as 0xEE can be listed without a cast at each place.
// Zero bytes are kept, as the string grows one character at a time.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

TEST(AnswerPort, NeverTheDevicePortAndDefaultForNoPort) {
    struct Case {
        int configured, used;
    };
    // 61100 is moved to 61101, and the values outside 1 to 65535 get 61101 too. Anything else is
    // used unchanged, including the limits 1 and 65535.
    for (const Case c : std::vector<Case>{{61100, 61101},
                                          {61101, 61101},
                                          {5000, 5000},
                                          {1, 1},
                                          {65535, 65535},
                                          {0, 61101},
                                          {-5, 61101},
                                          {65536, 61101}})
        EXPECT_EQ(answerPortFor(c.configured), c.used) << c.configured;
}

TEST(Request, HzAndTheAnswerPortHighByteFirst) {
    // 61100 is first replaced by 61101, which is 0xEEAD and so travels as EE AD. The second check
    // uses two small, different bytes, so swapped halves would show up.
    EXPECT_EQ(requestDatagram(answerPortFor(61100)), bytes({'H', 'Z', 0xEE, 0xAD}));
    EXPECT_EQ(requestDatagram(0x0102), bytes({'H', 'Z', 0x01, 0x02}));
}

// Checksums worked out by hand from the checksum's definition (register from 0, bits shifted
// in from the most significant, 0xE82A folded in on a carry out of bit 15).
TEST(Command, TwoLettersTheMacAndTheChecksumLowByteFirst) {
    // A command has ten bytes: two letters, the six MAC bytes in binary and the checksum. The
    // checksum of the reset is 0x76D2 and is sent as D2 76, the opposite order to the port in the
    // request.
    struct Case {
        DeviceCommand command;
        std::string expected;
    };
    const std::string mac = bytes({0x02, 0x1A, 0x34, 0x56, 0x78, 0x9C});
    const std::vector<Case> cases{
        {DeviceCommand::Reset, "RT" + mac + bytes({0xD2, 0x76})},
        {DeviceCommand::SwitchToDhcp, "RS" + mac + bytes({0xDE, 0x1B})},
        {DeviceCommand::ConnectToCloud, "CL" + mac + bytes({0x04, 0x95})},
    };
    for (const Case& c : cases) {
        const auto d = commandDatagram("02-1a-34-56-78-9c", c.command);
        ASSERT_TRUE(d) << commandName(c.command);
        EXPECT_EQ(*d, c.expected) << commandName(c.command);
    }
}

// Without twelve digits no datagram is made, so a mistyped MAC is not padded or sent. The
// separators are optional.
TEST(Command, NeedsTwelveDigits) {
    EXPECT_FALSE(commandDatagram("02-1a-34-56-78-9", DeviceCommand::Reset));
    EXPECT_FALSE(commandDatagram("", DeviceCommand::Reset));
    EXPECT_TRUE(commandDatagram("021A3456789C", DeviceCommand::Reset));
}

TEST(DeviceSide, ReadsRequestsAndCommandsAndRefusesABadChecksum) {
    // The device side is fed with what the sending side produces, so a change of layout in one of
    // them alone fails here.
    const DeviceRequest request = parseDeviceRequest(requestDatagram(61101));
    EXPECT_EQ(request.kind, DeviceRequest::Kind::Discovery);
    EXPECT_EQ(request.answerPort, 61101);

    std::string command = *commandDatagram("02:1A:34:56:78:9C", DeviceCommand::ConnectToCloud);
    const DeviceRequest good = parseDeviceRequest(command);
    EXPECT_EQ(good.kind, DeviceRequest::Kind::Command);
    EXPECT_EQ(good.command, DeviceCommand::ConnectToCloud);
    EXPECT_EQ(good.mac[0], 0x02);
    EXPECT_EQ(good.mac[5], 0x9C);

    // Byte 9 is the last one, the high half of the checksum. Flipping one of its bits leaves the
    // letters and the MAC intact, so the checksum alone can cause the refusal.
    command[9] = static_cast<char>(command[9] ^ 1);
    EXPECT_EQ(parseDeviceRequest(command).kind, DeviceRequest::Kind::BadChecksum);
    // "HZ" lacks the port and the second text is one byte too long for a request. The third has
    // the ten bytes of a command but unknown letters, which makes it Unknown and not BadChecksum.
    for (const std::string& other :
         {std::string("HZ"), std::string("HZ\x01\x02x"), std::string("XX12345678")})
        EXPECT_EQ(parseDeviceRequest(other).kind, DeviceRequest::Kind::Unknown) << other;
}

TEST(MacText, HexDigitsUpperCasedAtMostTwelve) {
    struct Case {
        const char* text;
        const char* normal;
        bool complete;
        const char* colons;
    };
    // Anything that is not a hex digit is skipped wherever it stands: "zz: 0g2x1A" leaves 0, 2, 1
    // and A. Digits after the twelfth are dropped, so a longer text still counts as complete. An
    // incomplete MAC is still written in pairs, with a single digit at the end if their number is
    // odd.
    const std::vector<Case> cases{
        {"02-1a-34-56-78-9c", "021A3456789C", true, "02:1A:34:56:78:9C"},
        {"02:1A:34:56:78:9C", "021A3456789C", true, "02:1A:34:56:78:9C"},
        {"021a3456789", "021A3456789", false, "02:1A:34:56:78:9"},  // 11 digits
        {"021A3456789C77FF", "021A3456789C", true, "02:1A:34:56:78:9C"},
        {"zz: 0g2x1A", "021A", false, "02:1A"},
        {"", "", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normaliseMac(c.text), c.normal) << c.text;
        EXPECT_EQ(isCompleteMac(c.text), c.complete) << c.text;
        EXPECT_EQ(macWithColons(c.text), c.colons) << c.text;
    }
}

TEST(BroadcastAddress, FromTheNetmaskWithTheLastNumberRuleAsFallback) {
    struct Case {
        const char* address;
        const char* netmask;
        const char* broadcast;
    };
    const std::vector<Case> cases{
        {"192.168.1.37", "255.255.255.0", "192.168.1.255"},
        {"172.20.9.9", "255.255.0.0", "172.20.255.255"},
        {"10.1.2.3", "255.0.0.0", "10.255.255.255"},
        {"10.1.2.3", "255.255.255.252", "10.1.2.3"},
        {"192.168.1.37", "", "192.168.1.255"},  // no netmask known: a /24
        {"192.168.1.37", "255.255.255.255", "192.168.1.255"},
        {"not an address", "255.255.255.0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(broadcastAddressOf(c.address, c.netmask), c.broadcast)
            << c.address << " " << c.netmask;
}

}  // namespace
}  // namespace ostrel::scout
