// The identity and status tokens of the relay's replies, each into its field.
#include "cloud/session/CloudDeviceFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

struct Fixture {
    CloudDeviceFields fields;
    LiveStatusRecord record;
    OperatorNameLookup lookup = [](long code) {
        return code == 0 ? std::string() : "Op (" + std::to_string(code) + ")";
    };
    FieldChange apply(const std::string& token) {
        return applyFieldToken(token, fields, record, lookup);
    }
};

struct FieldCase {
    std::vector<std::string> tokens;  // applied in order
    std::function<void(const Fixture&)> check;
    const char* what;
};

const FieldCase kCases[] = {
    {{"T|QX2 v"},
     [](const Fixture& f) { EXPECT_EQ(f.fields.identity.firmwareVersion, "QX2 v"); },
     "T| replaces the firmware text"},
    {{"T"},
     [](const Fixture& f) { EXPECT_EQ(f.fields.identity.firmwareVersion, ""); },
     "T without | is ignored"},
    {{"T|QX", "V|2.10", "F|O601"},
     [](const Fixture& f) {
         EXPECT_EQ(f.fields.identity.firmwareVersion, "QX.2.10.O601");
         EXPECT_EQ(f.fields.identity.version, "2.10");
         EXPECT_EQ(f.fields.identity.build, "O601");
         EXPECT_EQ(f.fields.generation, 2);
     },
     "V| and F| append and set version, generation and build"},
    {{"VER|9"}, [](const Fixture& f) { EXPECT_EQ(f.fields.generation, 0); }, "VER is ignored"},
    {{"Z|QX-5A0E93EC"},
     [](const Fixture& f) {
         EXPECT_EQ(f.fields.identity.serialNumber, "QX-5A0E93EC");
         EXPECT_EQ(f.fields.identity.deviceId, "QX-5A0E93EC");
     },
     "Z| gives the serial number and the device ID from its last dash"},
    {{"Z|12345"},
     [](const Fixture& f) { EXPECT_EQ(f.fields.identity.deviceId, ""); },
     "Z| without a dash leaves the device ID"},
    {{"S|8936001"},
     [](const Fixture& f) { EXPECT_EQ(f.fields.identity.ccid1, "8936001"); },
     "S| is SIM1's CCID"},
    {{"S1|111", "S2|222"},
     [](const Fixture& f) {
         EXPECT_EQ(f.fields.identity.ccid1, "111");
         EXPECT_EQ(f.fields.identity.ccid2, "222");
     },
     "S1| and S2|"},
    {{";|356938035643809"},
     [](const Fixture& f) {
         EXPECT_EQ(f.fields.identity.imei, "356938035643809");
         EXPECT_EQ(f.fields.identity.ethernetMac, "");
     },
     "IMEI without an echoed ID"},
    {{"STTIME|-3600"},
     [](const Fixture& f) {
         EXPECT_TRUE(f.fields.hasClockOffset);
         EXPECT_EQ(f.fields.clockOffsetSeconds, -3600);
     },
     "STTIME| is the clock offset"},
    {{"STSRV|1,0,x,1,"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.servers[0], live_state::kOk);
         EXPECT_EQ(f.record.servers[1], live_state::kError);
         EXPECT_EQ(f.record.servers[2], live_state::kNone);  // other characters leave it
         EXPECT_EQ(f.record.servers[3], live_state::kOk);
     },
     "STSRV| server states"},
    {{"STPATH|B,!1,1,E,"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.paths[0], live_state::kError);
         EXPECT_EQ(f.record.paths[1], live_state::kWarning);
         EXPECT_EQ(f.record.paths[2], live_state::kOk);
         EXPECT_EQ(f.record.paths[3], live_state::kError);
     },
     "STPATH| path states"},
    {{"STETH|1,1,0,x,1"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.ethernetState, live_state::kOk);
         EXPECT_EQ(f.record.dhcpState, live_state::kOk);
         EXPECT_EQ(f.record.lanTestState, live_state::kError);
         EXPECT_EQ(f.record.wanTestState, live_state::kNone);
         EXPECT_EQ(f.record.dnsTestState, live_state::kOk);
     },
     "STETH| with the link up"},
    {{"STETH|0,1,1,1,1"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.ethernetState, live_state::kNone);
         EXPECT_EQ(f.record.dhcpState, live_state::kNone);
     },
     "STETH| with the link down"},
    {{"G|0"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.cloudLink(CloudMedium::Ethernet), live_state::kOk);
         EXPECT_EQ(f.record.cloudLink(CloudMedium::Modem), live_state::kNone);
     },
     "G|0 Ethernet"},
    {{"G|1"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.cloudLink(CloudMedium::Ethernet), live_state::kNone);
         EXPECT_EQ(f.record.cloudLink(CloudMedium::Modem), live_state::kOk);
     },
     "G| other: modem"},
    {{"G|0", "W|1"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.cloudLink(CloudMedium::Ethernet), live_state::kNone);
         EXPECT_EQ(f.record.cloudLink(CloudMedium::Wifi), live_state::kOk);
     },
     "W|1 while on Ethernet: WiFi"},
    {{"G|1", "W|1"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.cloudLink(CloudMedium::Wifi), live_state::kNone);
         EXPECT_EQ(f.record.cloudLink(CloudMedium::Modem), live_state::kOk);
     },
     "W|1 on the modem leaves WiFi off"},
    {{"WL|-67"},
     [](const Fixture& f) { EXPECT_EQ(f.record.wifiSignal, -67); },
     "a negative WiFi signal"},
    {{"M|NB"},
     [](const Fixture& f) { EXPECT_EQ(f.record.networkType, network_type::kNb); },
     "M|NB"},
    {{"M|4G"}, [](const Fixture& f) { EXPECT_EQ(f.record.networkType, 4); }, "M|4G"},
    {{"ML|23"}, [](const Fixture& f) { EXPECT_EQ(f.record.modemSignal, 23); }, "ML|"},
    {{"L|17"}, [](const Fixture& f) { EXPECT_EQ(f.record.modemSignal, 17); }, "L|"},
    {{"C|21630"},
     [](const Fixture& f) { EXPECT_EQ(f.record.networkText, "Op (21630)"); },
     "C| current operator"},
    {{"N|21670", "N2|21601"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.simNetworkCodes[0], 21670);
         EXPECT_EQ(f.record.simOperatorNames[0], "Op (21670)");
         EXPECT_EQ(f.record.simNetworkCodes[1], 21601);
         EXPECT_EQ(f.record.simOperatorNames[1], "Op (21601)");
     },
     "N| and N2| SIM networks"},
    {{"Q|12.8V"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.powerText, "12.8V");
         EXPECT_EQ(f.record.powerState, live_state::kOk);
     },
     "Q| with a dot third"},
    {{"Q|8V"},
     [](const Fixture& f) { EXPECT_EQ(f.record.powerState, live_state::kError); },
     "Q| without"},
    {{"IO|0101/0/0"},
     [](const Fixture& f) {
         EXPECT_EQ(f.record.inputs[0], live_state::kOk);
         EXPECT_EQ(f.record.inputs[1], live_state::kError);
         EXPECT_EQ(f.record.tamperState, live_state::kOk);
     },
     "IO into the cloud I/O parser"},
};

TEST(CloudDeviceFields, EveryTokenFillsItsField) {
    for (const FieldCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        for (const std::string& token : c.tokens) f.apply(token);
        c.check(f);
    }
}

TEST(CloudDeviceFields, ChannelsFollowTheGeneration) {
    Fixture f;
    f.apply("STCH|111100000000");
    EXPECT_EQ(f.record.channels[0], live_state::kNone);  // generation not known: unchanged

    f.fields.generation = 1;
    f.apply("STCH|10x000000001");
    EXPECT_EQ(f.record.channels[0], live_state::kOk);
    EXPECT_EQ(f.record.channels[1], live_state::kError);
    EXPECT_EQ(f.record.channels[2], live_state::kNone);
    EXPECT_EQ(f.record.channels[11], live_state::kOk);

    Fixture g;
    g.fields.generation = 2;
    g.apply("STCH|000011110000");  // characters 4-7 are entries 8-11
    EXPECT_EQ(g.record.channels[4], live_state::kError);
    EXPECT_EQ(g.record.channels[8], live_state::kOk);
    g.apply("STCH|000000000001");  // character 11 is entry 7
    EXPECT_EQ(g.record.channels[7], live_state::kOk);
}

TEST(CloudDeviceFields, ImeiFormsTheMacFromTheEchoedId) {
    Fixture f;
    f.fields.echoedId = "00A0B15A0E93";
    EXPECT_TRUE(f.apply(";|35693").imei);
    EXPECT_EQ(f.fields.identity.ethernetMac, "00:A0:B1:5A:0E:93");
}

TEST(CloudDeviceFields, HostileValuesStayWithinTheFields) {
    Fixture f;
    const std::string huge(5000, '9');
    f.apply("T|" + huge);
    f.apply("V|" + huge);
    f.apply("WL|" + huge);
    f.apply("C|-" + huge);
    f.apply("Q|" + huge);
    f.apply("STCH|" + huge);
    f.apply("STSRV|" + huge);
    f.apply("IO|" + huge);
    EXPECT_EQ(f.fields.identity.firmwareVersion.size(), DeviceIdentity::kMaxFieldLength);
    EXPECT_LE(f.record.powerText.size(), LiveStatusRecord::kMaxPowerText);
    EXPECT_EQ(f.record.wifiSignal, 1000000000);
    EXPECT_FALSE(f.apply("X|1").recognised);
}

}  // namespace
}  // namespace ostrel
