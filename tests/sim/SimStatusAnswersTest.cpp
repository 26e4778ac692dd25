// The second generation's status answers, byte for byte, how they follow the device's state,
// and that every value stands where the tool reads it.
#include "SimTestSupport.h"

#include <gtest/gtest.h>

using namespace ostrel::sim;
using namespace ostrel::sim::test;

namespace {

// Checks the second generation's status commands against literal answers, first in the default
// state and then after changes made by control lines or console commands. Most checks are table
// driven: a row names a command and what it must print, and a loop sends it to a device that has
// been logged in, because the tabled status commands are refused in user mode. A last group reads
// values at fixed offsets through readAt, once on normal answers and once with the fault that
// shortens them.
void login(SimDevice& device) {
    send(device, std::string("config ") + kPassword);
}

// Control lines change the simulated surroundings and bypass the console, so they work without a
// login. A failed ASSERT leaves only this helper, and the calling test carries on.
void control(SimDevice& device, const std::string& line) {
    SimOutput output;
    std::string error;
    ASSERT_TRUE(device.control(line, output, error)) << line << ": " << error;
}

struct AnswerCase {
    const char* command;
    const char* expected;
};

// Used twice: with a login the whole reply must match, prompt included; without one just the
// command column matters.
const AnswerCase kDefaultAnswers[] = {
    {"ethstat",
     "DHCP: OK\r\nIP: 192.168.1.60\r\nMask: 255.255.255.0\r\nGateway: 192.168.1.1\r\nqx:>\r\n"},
    {"netstat", "Link: 1\r\nNet: 1\r\nqx:>\r\n"},
    {"wstat", "State: disabled\r\nLocal IP: -\r\nRSSI: 0\r\nqx:>\r\n"},
    {"clstat", "Connection  :  Ethernet\r\nqx:>\r\n"},
    {"mstat",
     "RAT         :  LTE\r\nLocal IP    :  10.64.12.7\r\nOperator    :  SimNet\r\n"
     "Working SIM :  1\r\nLast SQ     :  23\r\nqx:>\r\n"},
    {"simstat",
     "SIM1 Status :  READY\r\nSIM1 IMSI   :  216701234567890\r\nSIM1 CCID   :  "
     "8936300000007654321\r\nSIM1 APN    :  -\r\nSIM2 Status :  READY\r\nSIM2 IMSI   :  "
     "216301234567891\r\nSIM2 CCID   :  8936300000007654322\r\nSIM2 APN    :  -\r\nqx:>\r\n"},
    {"repstat", "Path      : 1---\r\nServers   : 1---\r\nChannels  : 1---1-------\r\nqx:>\r\n"},
    {"iostat", "0000/00/0\r\nqx:>\r\n"},
    {"xiostat", "11111111/0000\r\nqx:>\r\n"},
    {"telstat", "Line: OK\r\nVoltage: 48V\r\nqx:>\r\n"},
};

TEST(SimStatusAnswersTest, EachRoundCommandAnswersTheDefaultState) {
    // One device answers all the rows, so a status command that altered the state would break a
    // later row.
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    login(device);
    for (const AnswerCase& c : kDefaultAnswers)
        EXPECT_EQ(send(device, c.command), c.expected) << c.command;
}

TEST(SimStatusAnswersTest, RoundCommandsNeedConfigurationMode) {
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    for (const AnswerCase& c : kDefaultAnswers)
        EXPECT_EQ(send(device, c.command), "USER MODE\r\nqx:>\r\n") << c.command;
}

// A change of state (a control line or a command), then the answer that shows it.
struct ChangeCase {
    const char* change;  // "simsel 2" is a console command, the rest control lines
    const char* command;
    const char* expected;  // the answer before the prompt
};

// A row lists the whole answer, so it also pins what must stay unchanged: "pth 10*N" alters the
// Path line and leaves Servers and Channels at their defaults.
const ChangeCase kChanges[] = {
    {"eth down", "netstat", "Link: 0\r\nNet: 0\r\n"},
    {"eth down", "ethstat", "DHCP: FAIL\r\nIP: 0.0.0.0\r\nMask: 0.0.0.0\r\nGateway: 0.0.0.0\r\n"},
    {"wifi on", "wstat",
     "State: connected\r\nSSID: OSTREL-LAB\r\nLocal IP: 192.168.4.23\r\nRSSI: 72\r\n"},
    {"cld mod", "clstat", "Connection  :  Modem\r\n"},
    {"cld wfi", "clstat", "Connection  :  WiFi\r\n"},
    {"cld off", "clstat", "Connection  :  ETH, connecting\r\n"},
    {"simsel 2", "mstat",
     "RAT         :  GSM\r\nLocal IP    :  10.80.3.41\r\nOperator    :  OtherNet\r\n"
     "Working SIM :  2\r\nLast SQ     :  17\r\n"},
    {"pth 10*N", "repstat", "Path      : 10*N\r\nServers   : 1---\r\nChannels  : 1---1-------\r\n"},
    {"srv 11--", "repstat", "Path      : 1---\r\nServers   : 11--\r\nChannels  : 1---1-------\r\n"},
    {"chn 1111****NNNN", "repstat",
     "Path      : 1---\r\nServers   : 1---\r\nChannels  : 1111****NNNN\r\n"},
    {"ios 0101/10/0", "iostat", "0101/10/0\r\n"},
    {"ios 0010000T/01/1", "iostat", "0010000T/01/1\r\n"},
    {"ext 1T011111/1300", "xiostat", "1T011111/1300\r\n"},
};

TEST(SimStatusAnswersTest, AnswersFollowTheDeviceState) {
    for (const ChangeCase& c : kChanges) {
        // A new device for each row keeps changes from piling up. The "cld off" row expects "ETH,
        // connecting", which would not hold if the earlier "eth down" were still in force.
        SimDevice device = makeDevice(optionsFor(Generation::Second));
        login(device);
        // "simsel" goes through the console and answers with a bare prompt; the other changes are
        // control lines and print nothing to compare.
        if (std::string(c.change).starts_with("simsel"))
            EXPECT_EQ(send(device, c.change), "qx:>\r\n");
        else
            control(device, c.change);
        EXPECT_EQ(send(device, c.command), std::string(c.expected) + "qx:>\r\n")
            << c.change << " / " << c.command;
    }
}

TEST(SimStatusAnswersTest, ModemWithoutACardInTheSelectedSlot) {
    SimOptions options = optionsFor(Generation::Second);
    options.identity.ccid2 = "";
    SimDevice device = makeDevice(options);
    login(device);
    send(device, "simsel 2");
    // The selection itself is not echoed: with no card in slot 2, "Working SIM" shows a dash and
    // not 2.
    EXPECT_EQ(send(device, "mstat"),
              "RAT         :  -\r\nLocal IP    :  -\r\nOperator    :  -\r\nWorking SIM :  -\r\n"
              "Last SQ     :  0\r\nqx:>\r\n");
    EXPECT_NE(send(device, "simstat").find("SIM2 Status :  NO SIM\r\nSIM2 IMSI   :  -\r\n"),
              std::string::npos);
    // Without Ethernet and a usable modem the cloud link has nothing to try.
    control(device, "eth down");
    control(device, "cld off");
    EXPECT_EQ(send(device, "clstat"), "Connection  :  -\r\nqx:>\r\n");
    // Ethernet is still down, so the modem with the card in slot 1 is what remains to try. The
    // link was switched off before this, so the answer must be worked out from the present state
    // on each request.
    send(device, "simsel 1");
    EXPECT_EQ(send(device, "clstat"), "Connection  :  MOD, connecting\r\nqx:>\r\n");
}

TEST(SimStatusAnswersTest, SimStatusShowsTheApnOfEachSimFromTheConfiguration) {
    // Built directly because makeDevice always uses kSmallConfig, which has no SIM sections. The
    // null pointer means there is no stored configuration to override this one.
    SimDevice device(optionsFor(Generation::Second),
                     SimConfig::parse("[sim1]\napn=internet.example\n[sim2]\napn=\n"), nullptr,
                     [] { return kFixedNow; });
    login(device);
    std::string answer = send(device, "simstat");
    EXPECT_NE(answer.find("SIM1 APN    :  internet.example\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("SIM2 APN    :  -\r\n"), std::string::npos) << answer;
    // No "applyconfig" follows, so the answer has to come from the working configuration, not the
    // stored one.
    send(device, "set [sim2] apn m2m.example");
    answer = send(device, "simstat");
    EXPECT_NE(answer.find("SIM2 APN    :  m2m.example\r\n"), std::string::npos) << answer;
}

TEST(SimStatusAnswersTest, BannerShowsPowerAndTheClockAsPushed) {
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    control(device, "pwr 11.2 fail");
    std::string banner = send(device, "status");
    EXPECT_NE(banner.find("Power             :  FAIL (11.2V)\r\n"), std::string::npos) << banner;
    // Leaving out "fail" turns the state back to OK as well as changing the voltage.
    control(device, "pwr 13.8");
    // The device's clock function always returns kFixedNow, so this time can only come from the
    // command. It is sent with ';' before the date and shown with ','.
    send(device, "TOH _23:59:58;31-12-2025");
    banner = send(device, "status");
    EXPECT_NE(banner.find("Power             :  OK (13.8V)\r\n"), std::string::npos) << banner;
    EXPECT_NE(banner.find("UTC time          :  23:59:58,31-12-2025\r\n"), std::string::npos);
}

// The value of a labelled line (from the label to its "\r\n") from a position the tool reads
// at: the label start plus an offset, or the line's ':' plus an offset; at most length.
std::string readAt(const std::string& answer, const std::string& label, bool fromColon,
                   std::size_t offset, std::size_t length) {
    const std::size_t at = answer.find(label);
    if (at == std::string::npos) return "<no label>";
    // If no line end follows, find() gives npos and the length is still large enough for substr to
    // take the rest of the text.
    const std::string line = answer.substr(at, answer.find("\r\n", at) - at);
    const std::size_t base = fromColon ? line.find(':') : 0;
    // The npos test comes first because adding the offset to npos would wrap to a small number and
    // pass. A position exactly at the end is allowed and gives an empty string.
    if (base == std::string::npos || base + offset > line.size()) return "<short>";
    // For "Operator    :  SimNet" the colon is at 12, so offset 3 starts at 15, the "S". A length
    // of 100 simply means the rest of the line.
    return line.substr(base + offset, length);
}

struct ReadCase {
    const char* command;
    const char* label;
    bool fromColon;
    std::size_t offset;
    std::size_t length;
    const char* value;
};

// Offsets without a colon count from the label: in "Path      : 1---" the value starts at 12. The
// IMSI rows read five digits of a longer number.
const ReadCase kReads[] = {
    {"ethstat", "IP:", false, 4, 19, "192.168.1.60"},
    {"wstat", "Local IP", true, 2, 19, "-"},
    {"wstat", "RSSI", true, 2, 19, "0"},
    {"mstat", "Operator", true, 3, 100, "SimNet"},
    {"mstat", "Working SIM", true, 3, 100, "1"},
    {"mstat", "Last SQ", true, 3, 100, "23"},
    {"simstat", "SIM1 IMSI", true, 3, 5, "21670"},
    {"simstat", "SIM2 IMSI", true, 3, 5, "21630"},
    {"simstat", "SIM1 CCID", true, 3, 100, "8936300000007654321"},
    {"simstat", "SIM1 APN", true, 3, 100, "-"},
    {"repstat", "Path", false, 12, 4, "1---"},
    {"repstat", "Servers", false, 12, 4, "1---"},
    {"repstat", "Channels", false, 12, 12, "1---1-------"},
    {"status", "UTC time", true, 3, 19, "10:11:12,05-10-2025"},
};

TEST(SimStatusAnswersTest, ValuesStandWhereTheToolReadsThem) {
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    login(device);
    for (const ReadCase& c : kReads)
        EXPECT_EQ(readAt(send(device, c.command), c.label, c.fromColon, c.offset, c.length),
                  c.value)
            << c.command << " / " << c.label;
}

TEST(SimStatusAnswersTest, ShortStatusCutsEveryLabelledLineBeforeItsValue) {
    SimOptions options = optionsFor(Generation::Second);
    options.faults.shortStatus = true;
    SimDevice device = makeDevice(options);
    login(device);
    for (const ReadCase& c : kReads) {
        const std::string value =
            readAt(send(device, c.command), c.label, c.fromColon, c.offset, c.length);
        // A line cut to its colon and one space gives "<short>" at offset 3 and an empty string at
        // offset 2. "<no label>" is not accepted, so the labels must survive the cut.
        EXPECT_TRUE(value == "<short>" || value.empty()) << c.label << ": " << value;
    }
    // Answers without a label keep their first half, rounded down: 4 of 9 characters here and 6 of
    // 13 for "xiostat".
    EXPECT_EQ(send(device, "iostat"), "0000\r\nqx:>\r\n");  // no longer an I/O string
    EXPECT_EQ(send(device, "xiostat"), "111111\r\nqx:>\r\n");
    const std::string banner = send(device, "status");
    // A heading has no value to lose, so it must come through whole.
    EXPECT_NE(banner.find("------------ GENERAL STATUS ------------\r\n"), std::string::npos);
    EXPECT_NE(banner.find("Power             : \r\n"), std::string::npos) << banner;
}

}  // namespace
