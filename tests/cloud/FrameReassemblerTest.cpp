#include "cloud/relay/FrameReassembler.h"

#include "cloud/relay/RelayFrames.h"
#include "platform/LoopScheduler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using ostrel::FrameReassembler;
using ostrel::LoopScheduler;
namespace relay_frame = ostrel::relay_frame;

namespace {

std::string frameOf(const std::string& payload) {
    std::string out;
    EXPECT_TRUE(relay_frame::appendFrame(payload, out));
    return out;
}

// A length field announcing any value, with the given payload behind it.
std::string rawFrame(std::uint32_t length, const std::string& payload) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFFU));
    return out + payload;
}

// Payloads that start with two zero bytes and hold zeros inside, as ciphertext may.
const std::string kFirst = std::string("\0\0\x10\x20", 4) + std::string(12, 'a');
const std::string kSecond =
    std::string(16, 'b') + std::string("\0\0\0\0", 4) + std::string(12, '\xff');
const std::string kThird(5, 'c');

class FrameReassemblerTest : public ::testing::Test {
protected:
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    std::vector<std::string> frames;
    FrameReassembler reassembler{loop, [this](std::string_view p) { frames.emplace_back(p); }};

    void feedAll(const std::vector<std::string>& blocks) {
        for (const std::string& b : blocks) {
            reassembler.feed(b);
            EXPECT_LE(reassembler.pendingBytes(), relay_frame::kMaxIncomingFrameBytes);
        }
    }
};

TEST_F(FrameReassemblerTest, TwoFramesSplitAtEveryByteAreBothHandedOnInOrder) {
    const std::string stream = frameOf(kFirst) + frameOf(kSecond);
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        frames.clear();
        feedAll({stream.substr(0, cut), stream.substr(cut)});
        EXPECT_EQ(frames, (std::vector<std::string>{kFirst, kSecond})) << "cut after " << cut;
        EXPECT_EQ(reassembler.pendingBytes(), 0U) << "cut after " << cut;
        EXPECT_FALSE(reassembler.isWaitingForRest()) << "cut after " << cut;
    }
}

TEST_F(FrameReassemblerTest, OneByteABlockStillGivesEveryFrame) {
    const std::string stream = frameOf(kFirst) + frameOf(kSecond) + frameOf(kThird);
    std::vector<std::string> blocks;
    for (char c : stream) blocks.emplace_back(1, c);
    feedAll(blocks);
    EXPECT_EQ(frames, (std::vector<std::string>{kFirst, kSecond, kThird}));
}

TEST_F(FrameReassemblerTest, APartialFrameIsKeptWithTimer126UntilItsRestComes) {
    const std::string frame = frameOf(kFirst);
    struct Case {
        std::size_t cut;
        const char* what;
    };
    const Case cases[] = {
        {1, "one length byte"},  {2, "two length bytes"},        {3, "three length bytes"},
        {4, "the length field"}, {6, "two payload bytes 00 00"}, {frame.size() - 1, "all but one"},
    };
    for (const Case& c : cases) {
        frames.clear();
        reassembler.feed(frame.substr(0, c.cut));
        EXPECT_TRUE(frames.empty()) << c.what;
        EXPECT_EQ(reassembler.pendingBytes(), c.cut) << c.what;
        EXPECT_TRUE(loop.isRunning(ostrel::timer::kIncompleteRelayFrame)) << c.what;
        reassembler.feed(frame.substr(c.cut));
        EXPECT_EQ(frames, std::vector<std::string>{kFirst}) << c.what;
        EXPECT_FALSE(loop.isRunning(ostrel::timer::kIncompleteRelayFrame)) << c.what;
    }
}

TEST_F(FrameReassemblerTest, AContinuationStartingWithTwoZeroBytesIsNotANewFrame) {
    // The first frame's payload starts with 00 00 right after its length field.
    const std::string frame = frameOf(kFirst);
    feedAll({frame.substr(0, 4), frame.substr(4) + frameOf(kThird)});
    EXPECT_EQ(frames, (std::vector<std::string>{kFirst, kThird}));
    // ... and inside the second payload, after 16 bytes.
    frames.clear();
    const std::string second = frameOf(kSecond);
    feedAll({second.substr(0, 20), second.substr(20)});
    EXPECT_EQ(frames, std::vector<std::string>{kSecond});
}

TEST_F(FrameReassemblerTest, SeveralFramesInOneBlockComeInOrder) {
    feedAll({frameOf(kFirst) + frameOf(kSecond) + frameOf(kThird)});
    EXPECT_EQ(frames, (std::vector<std::string>{kFirst, kSecond, kThird}));
    // The last of them incomplete: the first two now, the third with the next block.
    frames.clear();
    const std::string stream = frameOf(kFirst) + frameOf(kSecond) + frameOf(kThird);
    feedAll({stream.substr(0, stream.size() - 2), stream.substr(stream.size() - 2)});
    EXPECT_EQ(frames, (std::vector<std::string>{kFirst, kSecond, kThird}));
}

TEST_F(FrameReassemblerTest, AnImpossibleLengthDropsThePendingBytesAndTheRestOfItsBlock) {
    struct Case {
        std::vector<std::string> blocks;
        std::vector<std::string> expected;
        const char* what;
    };
    const std::string good = frameOf(kThird);
    const std::string zero = rawFrame(0, "xyz");
    const std::string tooLong = rawFrame(5121, std::string(40, 'z'));
    const Case cases[] = {
        {{zero, good}, {kThird}, "length 0, then a good block"},
        {{tooLong, good}, {kThird}, "length 5121, then a good block"},
        {{good + zero + good}, {kThird}, "length 0 after a frame: the rest of the block goes"},
        {{good + tooLong.substr(0, 2), tooLong.substr(2), good},
         {kThird, kThird},
         "length 5121 completed by the next block"},
        {{good.substr(0, 3), std::string("\x00\x00", 2) + good}, {}, "pending frame of length 0"},
        {{rawFrame(5120, std::string(5120, 'm')), rawFrame(1, "n")},
         {std::string(5120, 'm'), "n"},
         "the limits 5120 and 1 are frames"},
    };
    for (const Case& c : cases) {
        frames.clear();
        reassembler.reset();
        feedAll(c.blocks);
        EXPECT_EQ(frames, c.expected) << c.what;
        EXPECT_EQ(reassembler.pendingBytes(), 0U) << c.what;
        EXPECT_FALSE(loop.isRunning(ostrel::timer::kIncompleteRelayFrame)) << c.what;
    }
}

TEST_F(FrameReassemblerTest, Timer126ForgetsPendingBytesAfterFiveSeconds) {
    const std::string frame = frameOf(kSecond);
    reassembler.feed(frame.substr(0, 10));
    loop.advance(FrameReassembler::kIncompleteFrameMs - 1);
    EXPECT_EQ(reassembler.pendingBytes(), 10U);
    loop.advance(1);
    EXPECT_EQ(reassembler.pendingBytes(), 0U);
    EXPECT_FALSE(loop.isRunning(ostrel::timer::kIncompleteRelayFrame));
    // The late rest is not glued to forgotten bytes; the next frame comes through whole.
    feedAll({frame.substr(10), frameOf(kThird)});
    EXPECT_EQ(frames, std::vector<std::string>{kThird});
}

TEST_F(FrameReassemblerTest, EachBlockRestartsTheWait) {
    const std::string frame = frameOf(kSecond);
    reassembler.feed(frame.substr(0, 5));
    loop.advance(4000);
    reassembler.feed(frame.substr(5, 5));
    loop.advance(4000);
    EXPECT_EQ(reassembler.pendingBytes(), 10U);
    reassembler.feed(frame.substr(10));
    EXPECT_EQ(frames, std::vector<std::string>{kSecond});
}

TEST_F(FrameReassemblerTest, AHandlerThatResetsEndsTheBlock) {
    FrameReassembler* self = nullptr;
    FrameReassembler closing(loop, [&](std::string_view p) {
        frames.emplace_back(p);
        self->reset();
    });
    self = &closing;
    const std::string stream = frameOf(kFirst) + frameOf(kSecond) + frameOf(kThird);
    closing.feed(stream.substr(0, 10));
    closing.feed(stream.substr(10));
    EXPECT_EQ(frames, std::vector<std::string>{kFirst});
    EXPECT_EQ(closing.pendingBytes(), 0U);
    EXPECT_FALSE(loop.isRunning(ostrel::timer::kIncompleteRelayFrame));
}

}  // namespace
