// A feature the program leaves out answers through a stand-in: the first call it drops is
// written to the debug log, once per feature, and nothing breaks.
#include "support/LinkEnvironment.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct AbsentFeatures : ::testing::Test {
    AbsentFeatures() : fixture("[DEBUG]\r\nSerial=1\r\nSeparateLog=0\r\nFormat=16\r\n") {}
    std::string logText() const { return TempDir::read(fixture.log.fileName(LogKind::Serial)); }

    LinkEnvironment fixture;
    FeatureSet absent{&fixture.log};  // nothing registered
};

TEST_F(AbsentFeatures, TheFirstDroppedCallOfEachFeatureIsLoggedOnce) {
    const ConfigFrameV1 frame =
        parseConfigFrameV1("*** START (LEN:0)\r\n*** END (CRC:0x0000)\r\n> ");
    for (int i = 0; i < 2; ++i) {
        absent.transfer().configFrameV1(frame);
        EXPECT_FALSE(absent.transfer().sendNextWriteLine());
        absent.events().addEvents(EventFormat::A, "#1|16|0|1A3A01005|0|0\r\n");
        absent.status().parseToolLines("TOOL>PWR|12.0\r\n");
        absent.firmware().startFirmwareBlocks();
    }
    const std::string log = logText();
    EXPECT_EQ(occurrences(log, "is not part of this program"), 4u) << log;
    EXPECT_EQ(occurrences(log,
                          "configuration transfer is not part of this program: "
                          "configFrameV1 dropped"),
              1u);
    EXPECT_EQ(occurrences(log, "event log is not part of this program: addEvents dropped"), 1u);
    EXPECT_EQ(occurrences(log, "live status is not part of this program: parseToolLines dropped"),
              1u);
    EXPECT_EQ(occurrences(log,
                          "firmware upgrade is not part of this program: "
                          "startFirmwareBlocks dropped"),
              1u);
}

TEST_F(AbsentFeatures, EventsReachingAProgramWithoutTheFeatureAreDroppedSafely) {
    // Identification, link and reset notices reach every program and are no fault to log.
    absent.firmware().deviceIdentified(true, true);
    absent.firmware().linkLost();
    absent.status().resetStatusRecord();
    absent.events().resetEventPage();
    EXPECT_FALSE(absent.firmware().upgradeInProgress());
    EXPECT_TRUE(absent.firmware().expectedDownloadReply().empty());
    EXPECT_FALSE(absent.cloud().isCloudConnected());
    EXPECT_EQ(logText().find("is not part of this program"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::test
