// Configuration frames: length and checksum as the tool checks them, and the fault switches
// that break exactly one of the two.
#include "SimTestSupport.h"

#include "core/Checksums.h"
#include "sim/SimConfigFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace ostrel::sim;
using namespace ostrel::sim::test;

namespace {

struct Frame {
    bool complete = false;
    std::string text;
    std::size_t announcedLength = 0;
    unsigned announcedCrc = 0;
};

// Cut the way the tool cuts a first-generation reply: the text runs from 3 characters after the
// first ')' to the last 24 characters (end line and prompt).
Frame cutFirstGeneration(const std::string& reply) {
    Frame frame;
    const std::size_t start = reply.find("*** START (LEN:");
    const std::size_t end = reply.find("*** END (CRC:");
    const std::size_t firstClose = reply.find(')');
    if (start != 0 || end == std::string::npos || !reply.ends_with(")\r\n> ") || reply.size() < 24)
        return frame;
    frame.announcedLength = std::strtoul(reply.c_str() + 15, nullptr, 10);
    frame.announcedCrc = std::strtoul(reply.c_str() + end + 13, nullptr, 16);
    frame.text = reply.substr(firstClose + 3, reply.size() - 24 - (firstClose + 3));
    frame.complete = reply.size() - 24 == end;
    return frame;
}

// Second generation: the text runs from the first '[' to the end of "[END]\r\n"; the length is
// read from at most 5 characters after "Length:", the checksum from 4 after "CRC:".
Frame cutSecondGeneration(const std::string& reply) {
    Frame frame;
    const std::size_t first = reply.find('[');
    const std::size_t end = reply.find("[END]\r\n");
    const std::size_t length = reply.find("Length:");
    const std::size_t crc = reply.find("CRC:");
    if (first == std::string::npos || end == std::string::npos || length == std::string::npos ||
        crc == std::string::npos || reply.find("SYSTEM CONFIGURATION FILE") == std::string::npos)
        return frame;
    std::string digits = reply.substr(length + 7, 5);
    digits = digits.substr(0, digits.find(','));
    frame.announcedLength = std::strtoul(digits.c_str(), nullptr, 10);
    frame.announcedCrc = std::strtoul(reply.substr(crc + 4, 4).c_str(), nullptr, 16);
    frame.text = reply.substr(first, end + 7 - first);
    frame.complete = reply.ends_with("[END]\r\nqx:>\r\n");
    return frame;
}

Frame readFrame(SimDevice& device) {
    send(device, std::string("config ") + kPassword);
    const std::string reply = send(device, "getconfig");
    return device.generation() == Generation::First ? cutFirstGeneration(reply)
                                                    : cutSecondGeneration(reply);
}

struct FaultCase {
    const char* name;
    FaultSwitches faults;
    bool lengthRight;
    bool checksumRight;
};

const FaultCase kFaultCases[] = {
    {"none", {}, true, true},
    {"checksum", {.wrongChecksum = true}, true, false},
    {"length", {.wrongLength = true}, false, true},
    {"both", {.wrongChecksum = true, .wrongLength = true}, false, false},
};

TEST(SimDeviceFramesTest, LengthAndChecksumAndTheFaultsThatBreakThem) {
    for (Generation generation : {Generation::First, Generation::Second}) {
        for (const FaultCase& c : kFaultCases) {
            SimOptions options = optionsFor(generation);
            options.faults = c.faults;
            SimDevice device = makeDevice(options);
            const Frame frame = readFrame(device);
            SCOPED_TRACE(std::string(c.name) + ", generation " +
                         std::to_string(static_cast<int>(generation)));
            ASSERT_TRUE(frame.complete);
            EXPECT_EQ(frame.text, device.configText());
            EXPECT_EQ(frame.announcedLength == frame.text.size(), c.lengthRight);
            EXPECT_EQ(frame.announcedCrc == ostrel::configCrc16(frame.text), c.checksumRight);
        }
    }
}

TEST(SimDeviceFramesTest, FramesOfTheShippedDefaultConfigurations) {
    for (Generation generation : {Generation::First, Generation::Second}) {
        const bool first = generation == Generation::First;
        const std::string path = std::string(OSTREL_PROGRAM_DIR) +
                                 (first ? "/devsim/config-gen1.ini" : "/devsim/config-gen2.ini");
        const std::optional<SimConfig> defaults = loadConfigFile(path);
        ASSERT_TRUE(defaults) << path;
        EXPECT_GE(defaults->entries().size(), 300u);
        SimDevice device(optionsFor(generation), *defaults, nullptr, [] { return kFixedNow; });
        const Frame frame = readFrame(device);
        ASSERT_TRUE(frame.complete);
        EXPECT_EQ(frame.announcedLength, frame.text.size());
        EXPECT_EQ(frame.announcedCrc, ostrel::configCrc16(frame.text));
        // Lengths above four digits still fit the five characters the tool reads.
        EXPECT_LT(frame.text.size(), 100000u);
        // Some of the parameters the Settings page works with, set up as an installer would.
        const std::vector<std::string> setUp =
            first
                ? std::vector<std::string>{"[SRV1]\r\nHost=receiver.example.com\r\nPort=U9999\r\n",
                                           "ETH1=1\r\n", "PathA=1,9\r\n", "[ETH]\r\nDHCP=1\r\n"}
                : std::vector<std::string>{
                      "[srv1]\r\nhost=receiver.example.com\r\nport=9999\r\nudp=1\r\n", "eth1=1\r\n",
                      "path_a=11+21\r\n", "[eth]\r\nenable=1\r\ndhcp=1\r\n"};
        for (const std::string& piece : setUp)
            EXPECT_NE(frame.text.find(piece), std::string::npos) << piece;
        EXPECT_EQ(frame.text.find(')') == std::string::npos,
                  true);  // the tool cuts at the first ')'
    }
}

}  // namespace
