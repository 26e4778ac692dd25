// Recognising the two configuration frames: where the text is cut, how length and checksum are
// read, and which frames fail.
#include "ConfigFrames.h"
#include "device/transfer/ConfigReader.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

TEST(ConfigFrameV1, GoodFrameGivesExactlyTheTextBetweenTheFrameLines) {
    const ConfigFrameV1 f = parseConfigFrameV1(frameV1(kTextV1));
    ASSERT_TRUE(f.complete);
    EXPECT_EQ(f.text, kTextV1);
    // The announced length counts the bytes between the frame lines, each "\r\n" as two. For
    // kTextV1 that is 10 + 13 + 11 + 7 + 8 = 49.
    EXPECT_EQ(f.expectedLength, static_cast<long>(kTextV1.size()));
    EXPECT_EQ(f.deviceCrc, configCrc16(kTextV1));
    EXPECT_TRUE(f.good());
}

TEST(ConfigFrameV1, WaitsForTheEndMarker) {
    std::string reply = frameV1(kTextV1);
    // Cuts off the end line but puts the prompt back, so a prompt alone must not pass for the end
    // of a frame.
    reply = reply.substr(0, reply.find("*** END")) + "\r\n> ";
    EXPECT_FALSE(parseConfigFrameV1(reply).complete);
}

TEST(ConfigFrameV1, ParenthesisBeforeTheStartLineCutsEarlyAndFailsTheChecksum) {
    // The text is cut after the first ")" of the reply, not after the one that closes the start
    // line. Here that is the one in "x)y", so the start line itself lands in the text and the
    // figures no longer agree.
    const std::string reply = "x)y\r\n" + frameV1(kTextV1);
    const ConfigFrameV1 f = parseConfigFrameV1(reply);
    ASSERT_TRUE(f.complete);
    EXPECT_NE(f.text, kTextV1);
    EXPECT_FALSE(f.good());
}

TEST(ConfigFrameV1, BadFramesAreRejectedWithBothFiguresInTheMessage) {
    struct Case {
        const char* name;
        long length;
        unsigned crc;
    } cases[] = {
        {"checksum off by one bit", static_cast<long>(kTextV1.size()), configCrc16(kTextV1) ^ 1u},
        {"length one too long", static_cast<long>(kTextV1.size()) + 1, configCrc16(kTextV1)},
    };
    // Each case spoils one figure and leaves the other right, so both checks are needed to reject
    // the two. The message gives the announced figure first and the computed one second: the
    // length case reads "LEN:50/49", with the same checksum on both sides of its slash.
    for (const Case& c : cases) {
        const ConfigFrameV1 f = parseConfigFrameV1(frameV1(kTextV1, c.length, c.crc));
        EXPECT_FALSE(f.good()) << c.name;
        char expected[128];
        std::snprintf(expected, sizeof expected,
                      "Failed to read device (LEN:%ld/%zu | CRC:0x%04X/0x%04X)", c.length,
                      kTextV1.size(), c.crc, configCrc16(kTextV1));
        EXPECT_EQ(readFailureMessage(f), expected) << c.name;
    }
}

TEST(ConfigFrameV1, EmptyTextHasChecksumZero) {
    const ConfigFrameV1 f = parseConfigFrameV1(frameV1(""));
    EXPECT_EQ(f.text, "");
    // With no bytes to process the checksum stays 0, so an empty frame announcing LEN:0 and
    // CRC:0x0000 is complete and good.
    EXPECT_EQ(f.computedCrc, 0);
    EXPECT_TRUE(f.good());
}

TEST(ConfigFrameV1, ShortOrOddRepliesNeverReadOutsideTheReply) {
    // All three contain the end marker, so they count as complete, but none has room for a text:
    // the first has no ")" before the marker, the second has it right against the marker, and the
    // third lacks the line break after its start line.
    for (const char* reply :
         {"*** END (CRC:", ")*** END (CRC:", "*** START (LEN:9)*** END (CRC:0x1)\r\n> "}) {
        const ConfigFrameV1 f = parseConfigFrameV1(reply);
        EXPECT_TRUE(f.complete);
        EXPECT_TRUE(f.text.empty()) << reply;
    }
}

TEST(ConfigFrameHex, NonHexCharactersCountAsZeroInTheirPlace) {
    // Lower-case digits are read; "0x" only adds leading zeros; a stray letter is a 0 digit.
    struct Case {
        // In "0x1g" the "g" still takes up a digit: 1 * 16 + 0 = 0x10. Stopping at the bad
        // character would give 1 instead.
        const char* crcText;
        std::uint32_t value;
    } cases[] = {{"0xabcd", 0xABCD}, {"ABCD", 0xABCD}, {"0x1g", 0x10}, {"", 0}};
    for (const Case& c : cases) {
        const std::string reply =
            "*** START (LEN:0)\r\n*** END (CRC:" + std::string(c.crcText) + ")\r\n> ";
        EXPECT_EQ(parseConfigFrameV1(reply).deviceCrc, c.value) << c.crcText;
    }
}

TEST(ConfigFrameV2, GoodFrameRunsFromTheFirstBracketToTheEndLine) {
    const ConfigFrameV2 f = parseConfigFrameV2(frameV2(kTextV2) + "trailing\r\n");
    ASSERT_TRUE(f.complete);
    EXPECT_EQ(f.text, kTextV2);
    EXPECT_TRUE(f.lengthMatches());
    EXPECT_TRUE(f.crcMatches());
}

TEST(ConfigFrameV2, AnyMissingPartMeansNoFrame) {
    const std::string good = frameV2(kTextV2);
    // One part is removed at a time from a good reply, so each must be required by itself. A reply
    // that is still arriving therefore yields no frame.
    for (const char* part : {"[END]\r\n", "Length:", "CRC:"}) {
        std::string reply = good;
        reply.erase(reply.find(part), std::string(part).size());
        EXPECT_FALSE(parseConfigFrameV2(reply).complete) << part;
    }
}

TEST(ConfigFrameV2, LengthIsReadFromFiveCharactersCutAtTheComma) {
    std::string text = "[BIG]\r\n";
    // The filler is sized to make the whole text 12345 bytes, the largest count of digits the
    // reader takes. The other pieces are 7 + 2 + 2 + 7 = 18 bytes, which leaves 12327 times "v".
    text += "k=" + std::string(12345 - text.size() - 2 - 2 - 7, 'v') + "\r\n[END]\r\n";
    ASSERT_EQ(text.size(), 12345u);
    const ConfigFrameV2 f = parseConfigFrameV2(frameV2(text));
    EXPECT_EQ(f.expectedLength, 12345);
    EXPECT_TRUE(f.lengthMatches());
    // A sixth digit is not read.
    EXPECT_EQ(parseConfigFrameV2(frameV2(kTextV2, 123456, 0)).expectedLength, 12345);
    // The five characters after "Length:" are "42, C" here; cut at the comma they leave 42.
    EXPECT_EQ(parseConfigFrameV2(frameV2(kTextV2, 42, 0)).expectedLength, 42);
}

TEST(ConfigFrameV2, WrongLengthAndWrongChecksumAreToldApart) {
    const ConfigFrameV2 longer =
        parseConfigFrameV2(frameV2(kTextV2, kTextV2.size() + 1, configCrc16(kTextV2)));
    // The two checks are separate because the reader logs a different line for each. One extra in
    // the length must not disturb the checksum result, and one flipped bit in the checksum must
    // not disturb the length result.
    EXPECT_FALSE(longer.lengthMatches());
    EXPECT_TRUE(longer.crcMatches());
    const ConfigFrameV2 bad =
        parseConfigFrameV2(frameV2(kTextV2, kTextV2.size(), configCrc16(kTextV2) ^ 0x8000));
    EXPECT_TRUE(bad.lengthMatches());
    EXPECT_FALSE(bad.crcMatches());
}

}  // namespace
}  // namespace ostrel::test
