// The firmware image ostrel-devsim --make-firmware writes: its identity names the generation and
// a build newer than the simulated device's own, and a device of that generation that receives
// it over the console, block by block as the tool sends it, comes back from its reset with that
// firmware.
#include "SimTestSupport.h"
#include "core/Checksums.h"
#include "sim/SimFirmware.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

namespace ostrel::sim::test {
namespace {

constexpr std::size_t kBlockBytes = 240;  // the tool's default block size

struct ImageCase {
    Generation generation;
    const char* firmwareText;  // what the identification shows once it is installed
};

const ImageCase kCases[] = {
    {Generation::First, "OSTREL 1.24 P701"},
    {Generation::Second, "OSTREL 2.06 PA10"},
};

void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.firmwareText;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string hexOf(std::string_view bytes) {
    std::string hex;
    char pair[3];
    for (const char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
        hex += pair;
    }
    return hex;
}

class SimFirmwareImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(SimFirmwareImageTest, NamesItsGenerationAndANewerBuild) {
    const ImageCase& c = GetParam();
    const std::string image = makeFirmwareImage(c.generation);
    const std::optional<SimFirmwareImage> read = readFirmwareImage(image);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->generation, c.generation);
    EXPECT_EQ(read->firmwareText, c.firmwareText);
    // Build codes order by date as upper-cased text; the device's own is older.
    const std::string own = defaultIdentity(c.generation).firmware;
    EXPECT_GT(upper(read->firmwareText.substr(12, 4)), upper(own.substr(12, 4))) << own;
    // Several blocks of the transfer, and not one block count the first generation's block
    // rule would change (file size / block size + 1 a multiple of 100).
    EXPECT_GT(image.size(), 20 * kBlockBytes);
    EXPECT_NE((image.size() / kBlockBytes + 1) % 100, 0u);
    EXPECT_EQ(makeFirmwareImage(c.generation), image) << "the same bytes every time";
}

TEST_P(SimFirmwareImageTest, IsInstalledAfterADownloadOverTheConsole) {
    const ImageCase& c = GetParam();
    const bool first = c.generation == Generation::First;
    SimDevice device = makeDevice(optionsFor(c.generation));
    ASSERT_NE(
        send(device, std::string("config ") + kPassword).find(first ? "CONFIG ON" : "CONFIG MODE"),
        std::string::npos);
    const std::string image = makeFirmwareImage(c.generation);
    // The first generation's download command comes without a line end.
    const std::string command = "download ostrel.xtf " + std::to_string(image.size()) + " " +
                                std::to_string(configCrc16(image)) + " 0";
    const std::string started = first ? device.feed(command).joined() : send(device, command);
    ASSERT_NE(started.find("Download ostrel.xtf - " + std::to_string(image.size()) + " bytes"),
              std::string::npos)
        << started;
    for (std::size_t at = 0; at < image.size(); at += kBlockBytes) {
        const std::string_view block = std::string_view(image).substr(at, kBlockBytes);
        const std::string answer =
            send(device, ":d " + std::to_string(block.size()) + " " + hexOf(block) + " " +
                             std::to_string(configCrc16(block)));
        ASSERT_NE(answer.find("OK, "), std::string::npos) << "block at " << at << ": " << answer;
    }
    ASSERT_NE(send(device, ":d 0 0 0").find("FILE DOWNLOAD SUCCESS"), std::string::npos);
    send(device, "reset");
    EXPECT_EQ(device.identity().firmware, c.firmwareText);
    EXPECT_EQ(device.generation(), c.generation);
}

INSTANTIATE_TEST_SUITE_P(Generations, SimFirmwareImageTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             return info.param.generation == Generation::First ? "Gen1" : "Gen2";
                         });

}  // namespace
}  // namespace ostrel::sim::test
