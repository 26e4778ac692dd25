// Command texts of both generations, password masking and the serial log texts.
#include "device/link/Commands.h"
#include "device/link/SerialLogText.h"

#include <gtest/gtest.h>

#include <array>

namespace ostrel {
namespace {

// Compares command texts for both device generations, masked commands and serial log entries with
// exact strings, calling the text functions directly with no port or loop. In the first test,
// cases and expected are paired by index, so a row added to one needs its partner at the same
// position in the other.
TEST(Commands, GenerationWording) {
    struct Case {
        std::string v1, v2;
    } cases[] = {
        {cmd::setPassword(1, "ab12"), cmd::setPassword(2, "ab12")},
        {cmd::eventRead(1), cmd::eventRead(2)},
        {cmd::format(1), cmd::format(2)},
        {cmd::setMac(1, "81:00:01"), cmd::setMac(2, "00:1E:C0:81:00:01")},
        {cmd::setManufacture(1, "T6AV4C1"), cmd::setManufacture(2, "T6AV4C1")},
    };
    const std::pair<std::string, std::string> expected[] = {
        {"passwd ab12 ab12\r\n", "setident AdminPass ab12\r\n"},
        {"eread 0 10\r\n", "events\r\n"},
        {"sstformat\r\n", "format\r\n"},
        {"setmac 81:00:01\r\n", "setident EMAC 00:1E:C0:81:00:01\r\n"},
        {"setmfdate #T6AV4C1\r\n", "setident Manufact T6AV4C1\r\n"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].v1, expected[i].first);
        EXPECT_EQ(cases[i].v2, expected[i].second);
    }
    EXPECT_EQ(cmd::config("6817"), "config 6817\r\n");
    EXPECT_EQ(cmd::selectSim(2), "simsel 2\r\n");
    EXPECT_EQ(cmd::drive(1), "drive 1\r\n");
    EXPECT_EQ(cmd::setParameter("NET", "IP", "10.0.0.1 x"), "set [NET] IP 10.0.0.1 x\r\n");
    EXPECT_EQ(cmd::removeParameter("NET", "IP"), "rem [NET] IP\r\n");
    // The arguments run hour, minute, second, day, month, year. All differ, so a swapped pair
    // shows, and single digits are padded: 7 becomes 07.
    EXPECT_EQ(cmd::clockPush(7, 5, 3, 2, 1, 2025), "TOH _07:05:03;02-01-2025\r\n");
    EXPECT_EQ(cmd::download("ostrel.xtf", 1000, 4660, 0), "download ostrel.xtf 1000 4660 0");
}

// The clock push pads each field with zeros as "%02d" and "%04d" do, and lets longer numbers
// through whole.
TEST(Commands, ClockPushFieldsPaddedAsThePrintfFormat) {
    struct Case {
        std::array<int, 6> t;  // hour, minute, second, day, month, year
        const char* text;
    } cases[] = {
        {{0, 0, 0, 1, 1, 1}, "TOH _00:00:00;01-01-0001\r\n"},
        {{23, 59, 59, 31, 12, 999}, "TOH _23:59:59;31-12-0999\r\n"},
        {{10, 9, 10, 10, 10, 1970}, "TOH _10:09:10;10-10-1970\r\n"},
        {{100, 5, 3, 2, 1, 12345}, "TOH _100:05:03;02-01-12345\r\n"},
        {{-1, 5, 3, 2, 1, 2025}, "TOH _-1:05:03;02-01-2025\r\n"},
        {{7, 5, 3, 2, 1, -25}, "TOH _07:05:03;02-01--025\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmd::clockPush(c.t[0], c.t[1], c.t[2], c.t[3], c.t[4], c.t[5]), c.text);
}

TEST(Commands, PasswordsAreMaskedCharacterByCharacter) {
    // After "config " the whole rest is masked, spaces included, so "a b" gives three stars. For
    // passwd the space survives between two words, but "a b c" becomes five stars. Of the two
    // setident rows, AdminPass is masked and EMAC stays readable.
    const std::pair<const char*, const char*> cases[] = {
        {"config 6817\r\n", "config ****\r\n"},
        {"config a b\r\n", "config ***\r\n"},
        {"config \r\n", "config \r\n"},
        {"passwd new1 new1\r\n", "passwd **** ****\r\n"},
        {"passwd a b c\r\n", "passwd *****\r\n"},
        {"setident AdminPass s3cret\r\n", "setident AdminPass ******\r\n"},
        {"setident EMAC 00:11\r\n", "setident EMAC 00:11\r\n"},
        {"status\r\n", "status\r\n"},
        {"config 1234", "config ****"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(cmd::maskPasswords(in), out) << in;
}

TEST(SerialLog, EntryTexts) {
    SerialLineSettings line;
    line.baud = 115200;
    line.parity = 2;
    // The stop bits value is a code, not a count: 1 prints as 1.5, just as parity 2 prints as
    // Even.
    line.stopBits = 1;
    EXPECT_EQ(serial_log::createLine(5, line), "AMS - COM5 Create (115200:8,Even,1.5)");
    EXPECT_EQ(serial_log::closeLine(5), "AMS - COM5 Close");
    EXPECT_EQ(serial_log::writeHeader(8), "Write (8 bytes) -");
    // The second space makes "Read  (" as wide as "Write (", which keeps the byte counts aligned.
    EXPECT_EQ(serial_log::readHeader(3), "Read  (3 bytes) -");
    EXPECT_EQ(serial_log::errorLine("OpenPort()", "Device or resource busy"),
              "OpenPort() /  Device or resource busy");
}

}  // namespace
}  // namespace ostrel
