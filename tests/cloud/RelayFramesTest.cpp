#include "cloud/relay/RelayFrames.h"

#include <gtest/gtest.h>

#include <string>

namespace relay_frame = ostrel::relay_frame;

namespace {

TEST(RelayFramesTest, TheLengthGoesInFrontInBigEndianOrder) {
    struct Case {
        std::size_t payloadBytes;
        std::string lengthField;
    };
    const Case cases[] = {
        {0, std::string("\0\0\0\0", 4)},
        {16, std::string("\0\0\0\x10", 4)},
        {0x1234, std::string("\0\0\x12\x34", 4)},
        {relay_frame::kMaxOutgoingPayloadBytes, std::string("\0\0\x27\x0d", 4)},  // 9997
    };
    for (const Case& c : cases) {
        const std::string payload(c.payloadBytes, '\x5a');
        std::string frame = "kept";
        ASSERT_TRUE(relay_frame::appendFrame(payload, frame)) << c.payloadBytes;
        EXPECT_EQ(frame, "kept" + c.lengthField + payload) << c.payloadBytes;
        EXPECT_EQ(relay_frame::lengthAt(std::string_view(frame).substr(4)), c.payloadBytes);
    }
}

TEST(RelayFramesTest, APayloadAbove9997BytesIsRefused) {
    std::string frame = "kept";
    EXPECT_FALSE(relay_frame::appendFrame(std::string(9998, 'x'), frame));
    EXPECT_EQ(frame, "kept");
}

TEST(RelayFramesTest, IncomingLengthsFrom1To5120AreAccepted) {
    EXPECT_FALSE(relay_frame::isAcceptedIncomingLength(0));
    EXPECT_TRUE(relay_frame::isAcceptedIncomingLength(1));
    EXPECT_TRUE(relay_frame::isAcceptedIncomingLength(5120));
    EXPECT_FALSE(relay_frame::isAcceptedIncomingLength(5121));
    EXPECT_FALSE(relay_frame::isAcceptedIncomingLength(0xFFFFFFFFU));
    EXPECT_EQ(relay_frame::lengthAt(std::string("\xff\xff\xff\xff", 4)), 0xFFFFFFFFU);
}

}  // namespace
