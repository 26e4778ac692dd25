// Firmware files: the identity in the first word (the 'b' rule), build codes as dates and
// their order, and the files that are refused before anything is sent.
#include "core/Checksums.h"
#include "device/firmware/FirmwareDownload.h"
#include "device/firmware/FirmwareFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace ostrel::test {
namespace {

// Checks how firmware contents are accepted or refused, how build codes turn into dates and
// compare, and how a file is cut into download lines. The identity table works on strings in
// memory, while the loading test adds the refusals that need a real file, such as a missing or
// oversized one. The download tests drive begin(), nextBlockLine() and acknowledge() by hand,
// without a port.
struct IdentityCase {
    const char* name;
    std::string contents;
    FirmwareFileProblem problem;
    // A character, '1' or '2'. Refused rows expect 0, the NUL character, not the digit '0'.
    char mainVersion;
    const char* buildCode;
};

// In "OSTREL_2.06_PA10" the four-character code starts at offset 12, or at 13 after a 'b'. So
// "OSTREL_2.06_bPA1" is too short although it has 16 characters. Control bytes count as binary
// inside the first word but not after the space. The row with a NUL passes its length, 18, because
// the string would otherwise end at the NUL.
const IdentityCase kIdentityCases[] = {
    {"Plain", "OSTREL_2.06_PA10 rest", FirmwareFileProblem::None, '2', "PA10"},
    {"BuildAfterB", "OSTREL_2.06_bPA10 rest", FirmwareFileProblem::None, '2', "PA10"},
    {"ControlBytesInWord", "OSTREL-1.24-P701\x01\x02 x", FirmwareFileProblem::Binary, 0, ""},
    {"FirstGenerationText", "OSTREL-1.24-P701xyz \x01\x02", FirmwareFileProblem::None, '1', "P701"},
    {"LowerCaseCode", "OSTREL_2.06_pa10 x", FirmwareFileProblem::None, '2', "pa10"},
    {"WordCutAt20", "OSTREL_2.06_PA10_ABCDEFGHIJ x", FirmwareFileProblem::None, '2', "PA10"},
    {"Empty", "", FirmwareFileProblem::Empty, 0, ""},
    {"NoSpace", "OSTREL_2.06_PA10", FirmwareFileProblem::NoSpace, 0, ""},
    {"ShorterThanTheCode", "OSTREL_2.06_PA x", FirmwareFileProblem::TooShort, 0, ""},
    {"BShorterThanTheCode", "OSTREL_2.06_bPA1 x", FirmwareFileProblem::TooShort, 0, ""},
    {"OtherMaker", "OTHER1_2.06_PA10 x", FirmwareFileProblem::NotFirmware, 0, ""},
    {"Binary",
     std::string("\x7F"
                 "ELF\x02\x01 x",
                 7),
     FirmwareFileProblem::Binary, 0, ""},
    {"NulInWord", std::string("OSTR\0L_2.06_PA10 x", 18), FirmwareFileProblem::Binary, 0, ""},
    {"VersionThree", "OSTREL_3.06_PA10 x", FirmwareFileProblem::BadVersion, 0, ""},
    {"MonthD", "OSTREL_2.06_PD10 x", FirmwareFileProblem::BadBuildCode, 0, ""},
    {"DayLetters", "OSTREL_2.06_PAx0 x", FirmwareFileProblem::BadBuildCode, 0, ""},
    {"DayZero", "OSTREL_2.06_PA00 x", FirmwareFileProblem::BadBuildCode, 0, ""},
    {"YearDigit", "OSTREL_2.06_7A10 x", FirmwareFileProblem::BadBuildCode, 0, ""},
};

class FirmwareIdentityTable : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(FirmwareIdentityTable, ReadsTheFirstWord) {
    const IdentityCase& c = GetParam();
    FirmwareIdentity id;
    EXPECT_EQ(readFirmwareIdentity(c.contents, id), c.problem);
    EXPECT_EQ(id.mainVersion, c.mainVersion);
    EXPECT_EQ(id.buildCode, c.buildCode);
}

INSTANTIATE_TEST_SUITE_P(Files, FirmwareIdentityTable, ::testing::ValuesIn(kIdentityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuildCodes, AreDatesFromTheYearLetter) {
    const auto date = buildCodeDate("PA03");
    ASSERT_TRUE(date);
    // The character code gives the year: 'P' is 80, and 80 + 1945 = 2025.
    EXPECT_EQ(date->year, 'P' + 1945);  // 2025
    EXPECT_EQ(date->month, 10);
    EXPECT_EQ(date->day, 3);
    // The month is a single character, 1 to 9 and then A to C, so 6 is June and C is December.
    // Lower case is accepted too.
    EXPECT_EQ(buildCodeDate("P612")->month, 6);
    EXPECT_EQ(buildCodeDate("pc31")->month, 12);
    EXPECT_FALSE(buildCodeDate("P0 1"));
    EXPECT_FALSE(buildCodeDate("P61"));
    EXPECT_EQ(buildCodeDateText("PA03", "%Y.%m.%d"), "2025.10.03");
    EXPECT_EQ(buildCodeDateText("PA03", "%d/%m/%Y"), "03/10/2025");
    // A code that is not a date comes back unchanged instead of as an empty text.
    EXPECT_EQ(buildCodeDateText("??", "%Y.%m.%d"), "??");
}

TEST(BuildCodes, CompareAsUpperCasedText) {
    // Plain text order matches date order because the year letter comes first and digits sort
    // before letters in ASCII, so '6' is less than 'A'.
    EXPECT_LT(compareBuildCodes("P612", "PA03"), 0);  // June before October
    EXPECT_GT(compareBuildCodes("Q101", "PC31"), 0);  // the next year
    EXPECT_EQ(compareBuildCodes("pa03", "PA03"), 0);  // equal codes do not arm the check
}

TEST(FirmwareFiles, RefusedFilesSayWhy) {
    TempDir dir;
    FirmwareFile file;
    EXPECT_EQ(loadFirmwareFile(dir.file("missing.xtf"), file), FirmwareFileProblem::CannotRead);
    EXPECT_EQ(loadFirmwareFile(dir.write("empty.xtf", ""), file), FirmwareFileProblem::Empty);
    const std::string big = dir.file("big.xtf");
    // The file starts with a valid identity and is stretched with zero bytes to one byte over the
    // limit, so its size is what gets it refused.
    std::filesystem::resize_file(dir.write("big.xtf", "OSTREL_2.06_PA10 "),
                                 firmware::kMaxFileBytes + 1);
    EXPECT_EQ(loadFirmwareFile(big, file), FirmwareFileProblem::TooLarge);
    EXPECT_FALSE(file.loaded());
    // This text leaves out the path; the problems in the loop below must name the file.
    EXPECT_EQ(firmwareProblemText(FirmwareFileProblem::NotFirmware, "x"), "Wrong file");
    for (FirmwareFileProblem p :
         {FirmwareFileProblem::Empty, FirmwareFileProblem::TooLarge, FirmwareFileProblem::NoSpace,
          FirmwareFileProblem::Binary, FirmwareFileProblem::BadBuildCode})
        EXPECT_NE(firmwareProblemText(p, "/fw/x.xtf").find("/fw/x.xtf"), std::string::npos);

    const std::string good = dir.write("good.xtf", "OSTREL_2.06_bPA10 payload");
    ASSERT_EQ(loadFirmwareFile(good, file), FirmwareFileProblem::None);
    EXPECT_EQ(file.contents, "OSTREL_2.06_bPA10 payload");
    EXPECT_EQ(file.identity.firstWord, "OSTREL_2.06_bPA10");
    file.release();
    EXPECT_FALSE(file.loaded());
}

// The block size rule of the first generation: a transfer of a whole number of hundreds of
// blocks (counting the closing line) gets one more byte per block.
TEST(FirmwareDownloadBlocks, NinetyNineBlocksGrowByOneByte) {
    EXPECT_EQ(FirmwareDownload::blockSizeFor(99 * 240, 240, 1), 241u);
    EXPECT_EQ(FirmwareDownload::blockSizeFor(99 * 240, 240, 2), 240u);
    EXPECT_EQ(FirmwareDownload::blockSizeFor(99 * 240 - 1, 240, 1), 240u);  // 98 + 1 blocks
    // The division drops the odd 5 bytes: 47765 / 240 gives 199, and the closing line makes 200, a
    // whole number of hundreds.
    EXPECT_EQ(FirmwareDownload::blockSizeFor(199 * 240 + 5, 240, 1), 241u);
    EXPECT_EQ(FirmwareDownload::blockSizeFor(1000, 0, 1), 240u);  // no Offset: the default
}

TEST(FirmwareDownloadBlocks, LinesCommandAndTheShortLastBlock) {
    // The 17 characters of text and 480 filler bytes split into blocks of 240, 240 and 17.
    const std::string bytes = std::string("OSTREL_2.06_PA10 ") + std::string(480, '\xAB');  // 497
    FirmwareDownload d;
    d.begin(bytes, 240, 1);
    // For the first generation the command has no line end; the second generation's, checked at
    // the end, does.
    EXPECT_EQ(d.command(), "download ostrel.xtf 497 " + std::to_string(d.checksum()) + " 0");
    char expected[80];
    std::snprintf(expected, sizeof expected, "Download ostrel.xtf - 497 bytes (%04X) start at 0",
                  d.checksum());
    EXPECT_EQ(d.expectedReply(), expected);
    const std::string first = d.nextBlockLine();
    EXPECT_EQ(first.rfind(":d 240 4F535452454C", 0), 0u) << first;  // "OSTRE" as hex
    // The line is the prefix, 480 hex digits for 240 bytes, a space, the checksum in decimal and
    // the two line end characters.
    EXPECT_EQ(first.size(), std::string(":d 240 ").size() + 480 + 1 +
                                std::to_string(configCrc16(bytes.substr(0, 240))).size() + 2);
    d.acknowledge();
    d.acknowledge();
    // Two blocks are 480 of 497 bytes, 96.6 percent, rounded down.
    EXPECT_EQ(d.percent(), 96);
    const std::string last = d.nextBlockLine();
    EXPECT_EQ(last.rfind(":d 17 ", 0), 0u) << last;
    std::string hex;
    for (int i = 0; i < 17; ++i) hex += "AB";
    EXPECT_EQ(last, ":d 17 " + hex + " " + std::to_string(configCrc16(bytes.substr(480))) + "\r\n");
    // The position grows by the whole block size, which ends the transfer.
    d.acknowledge();
    EXPECT_TRUE(d.allSent());
    // The position is now 3 * 240 = 720, past the 497 bytes, so the percentage has to be capped at
    // 100.
    EXPECT_EQ(d.percent(), 100);
    // Once everything is sent, the next line is the closing one with length 0, the extra line
    // counted by the block size rule.
    EXPECT_EQ(d.nextBlockLine(), ":d 0 0 0\r\n");

    FirmwareDownload second;
    second.begin(bytes, 240, 2);
    EXPECT_EQ(second.command().substr(second.command().size() - 2), "\r\n");
}

}  // namespace
}  // namespace ostrel::test
