// The ostrel-devsim command line: good options land in the right fields, bad ones are refused.
#include "sim/SimCommandLine.h"

#include <gtest/gtest.h>

using namespace ostrel::sim;

namespace {

TEST(SimCommandLineTest, OptionsLandInTheirFields) {
    DevSimArguments args;
    std::string error;
    ASSERT_TRUE(parseDevSimArguments({"--generation",
                                      "1",
                                      "--password",
                                      "abc",
                                      "--config",
                                      "/tmp/c.ini",
                                      "--link",
                                      "/tmp/dev",
                                      "--chunk",
                                      "16",
                                      "--delay",
                                      "5",
                                      "--fault",
                                      "checksum",
                                      "--fault",
                                      "drop:3",
                                      "--fault",
                                      "unplug:7",
                                      "--serial",
                                      "8",
                                      "--serial-hex",
                                      "a1b2c3",
                                      "--unset-clock",
                                      "--status-lines",
                                      "--log-lines",
                                      "--reset-delay",
                                      "300",
                                      "--control",
                                      "/tmp/control",
                                      "--fault",
                                      "short-status",
                                      "--fault",
                                      "stray-status:mstat",
                                      "--fault",
                                      "drop-param:SERVER1/Port"},
                                     args, error))
        << error;
    EXPECT_EQ(args.options.generation, Generation::First);
    EXPECT_EQ(args.options.password, "abc");
    EXPECT_TRUE(args.passwordGiven);
    EXPECT_EQ(args.configFile, "/tmp/c.ini");
    EXPECT_EQ(args.linkPath, "/tmp/dev");
    EXPECT_EQ(args.options.chunkSize, 16u);
    EXPECT_EQ(args.delayMs, 5);
    EXPECT_TRUE(args.options.faults.wrongChecksum);
    EXPECT_FALSE(args.options.faults.wrongLength);
    EXPECT_EQ(args.options.faults.dropReplyAt, 3);
    EXPECT_EQ(args.options.faults.unplugAt, 7);
    EXPECT_TRUE(args.options.identity.eightDigitSerial);
    EXPECT_EQ(args.options.identity.serialHex, "A1B2C3");
    EXPECT_EQ(args.options.identity.firmware.substr(7, 1), "1");
    EXPECT_TRUE(args.options.unsetClock);
    EXPECT_TRUE(args.options.statusLines);
    EXPECT_TRUE(args.options.logLines);
    EXPECT_EQ(args.resetDelayMs, 300);
    EXPECT_EQ(args.controlFile, "/tmp/control");
    EXPECT_TRUE(args.options.faults.shortStatus);
    EXPECT_EQ(args.options.faults.strayStatusAfter, "mstat");
    EXPECT_EQ(args.options.faults.dropParameterSection, "SERVER1");
    EXPECT_EQ(args.options.faults.dropParameterName, "Port");
}

TEST(SimCommandLineTest, MakeFirmwareTakesTheGenerationAndTheFile) {
    for (const int generation : {1, 2}) {
        DevSimArguments args;
        std::string error;
        ASSERT_TRUE(parseDevSimArguments(
            {"--make-firmware", std::to_string(generation), "/tmp/fw.xtf"}, args, error))
            << error;
        EXPECT_EQ(args.makeFirmwareGeneration, generation);
        EXPECT_EQ(args.makeFirmwarePath, "/tmp/fw.xtf");
    }
    DevSimArguments plain;
    std::string error;
    ASSERT_TRUE(parseDevSimArguments({"--generation", "1"}, plain, error));
    EXPECT_EQ(plain.makeFirmwareGeneration, 0);
}

TEST(SimCommandLineTest, BadInputIsRefusedWithAMessage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--generation", "3"},
        {"--generation"},
        {"--chunk", "-1"},
        {"--chunk", "x"},
        {"--fault", "drop"},
        {"--fault", "drop:0"},
        {"--fault", "melt"},
        {"--serial", "7"},
        {"--serial-hex", "12345G"},
        {"--serial-hex", "1234"},
        {"--bogus"},
        {"--control"},
        {"--fault", "stray-status:"},
        {"--fault", "stray-status:a b"},
        {"--make-firmware"},
        {"--make-firmware", "2"},
        {"--make-firmware", "3", "out.xtf"},
        {"--make-firmware", "out.xtf", "2"},
        {"--fault", "drop-param:"},
        {"--fault", "drop-param:ETH"},
        {"--fault", "drop-param:/Ip"},
        {"--fault", "drop-param:ETH/"},
        {"--fault", "drop-param:ETH/I p"},
        {"--fault", "drop-param:[ETH]/Ip"},
    };
    for (const auto& args : bad) {
        DevSimArguments out;
        std::string error;
        EXPECT_FALSE(parseDevSimArguments(args, out, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
