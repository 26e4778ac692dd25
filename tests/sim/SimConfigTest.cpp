// The configuration text the simulated device keeps and prints.
#include "sim/SimConfig.h"

#include <gtest/gtest.h>

using ostrel::sim::SimConfig;

namespace {

// Follows a configuration from parse() through edits to the text printed again. Sections and
// parameters keep the order in which they first appeared, and text(true) closes the text with
// [END], which text(false) leaves out.
TEST(SimConfigTest, ReadsTheDeviceTextForm) {
    const SimConfig config = SimConfig::parse(
        "; comment\n"
        "ignored=before any section\n"
        "[ETH]\r\n"
        "Ip=1.2.3.4\r\n"
        "Dns=a,b=c\r\n"
        "no equals sign\r\n"
        "[WIFI]\n"
        "Ssid=\"x\"\n"
        "[ETH]\n"
        "Ip=5.6.7.8\n"
        "Mask=\n"
        "[END]\n"
        "[LATE]\n"
        "After=end\n");
    EXPECT_EQ(config.text(true),
              "[ETH]\r\nIp=5.6.7.8\r\nDns=a,b=c\r\nMask=\r\n"
              "[WIFI]\r\nSsid=\"x\"\r\n"
              "[END]\r\n");
    EXPECT_FALSE(config.knows("LATE", "After"));
}

TEST(SimConfigTest, RemovedParametersAndEmptySectionsAreLeftOut) {
    SimConfig config = SimConfig::parse("[A]\nx=1\n[B]\ny=2\n");
    EXPECT_TRUE(config.remove("A", "x"));
    EXPECT_FALSE(config.remove("A", "z"));
    EXPECT_EQ(config.text(false), "[B]\r\ny=2\r\n");
    EXPECT_EQ(config.value("A", "x"), nullptr);
    EXPECT_TRUE(config.set("A", "x", "3"));
    // x could come back because parse() had seen it; section C was not in the parsed text.
    EXPECT_FALSE(config.set("C", "x", "3"));
    EXPECT_EQ(config.text(false), "[A]\r\nx=3\r\n[B]\r\ny=2\r\n");
}

TEST(SimConfigTest, AssignKnownTakesOnlyWhatTheDeviceKnows) {
    SimConfig device = SimConfig::parse("[A]\nx=1\ny=2\n");
    device.assignKnown(SimConfig::parse("[A]\nx=9\n[Z]\nq=1\n"));
    EXPECT_EQ(device.text(false), "[A]\r\nx=9\r\n");  // y missing from the file: taken out
}

}  // namespace
