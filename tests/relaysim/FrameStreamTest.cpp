// The relay's reading of the client's byte stream: frames split anywhere (inside the length
// field too), several in one block, and impossible lengths.
#include "relaysim/FrameStream.h"

#include "RelayTestClient.h"

#include <gtest/gtest.h>

namespace ostrel::relaysim {
namespace {

using test::clientFrame;

const std::string kFirst = clientFrame(std::string(16, 'a'));
const std::string kSecond = clientFrame(std::string(32, 'b'));

TEST(FrameStream, EverySplitPointOfTwoFramesGivesBothInOrder) {
    const std::string both = kFirst + kSecond;
    for (std::size_t cut = 0; cut <= both.size(); ++cut) {
        FrameStream stream;
        std::vector<std::string> payloads = stream.feed(both.substr(0, cut));
        for (std::string& p : stream.feed(both.substr(cut))) payloads.push_back(std::move(p));
        ASSERT_EQ(payloads.size(), 2u) << "split after " << cut;
        EXPECT_EQ(payloads[0], std::string(16, 'a'));
        EXPECT_EQ(payloads[1], std::string(32, 'b'));
        EXPECT_EQ(stream.pendingBytes(), 0u);
    }
}

TEST(FrameStream, ByteByByteAndThreeInOneBlock) {
    FrameStream bytewise;
    std::size_t count = 0;
    for (const char c : kFirst + kSecond + kFirst) count += bytewise.feed(std::string(1, c)).size();
    EXPECT_EQ(count, 3u);
    FrameStream block;
    EXPECT_EQ(block.feed(kFirst + kSecond + kFirst).size(), 3u);
}

TEST(FrameStream, AContinuationBeginningWithZeroBytesStaysAContinuation) {
    // A payload whose next bytes are 00 00 must not be taken for a new frame.
    const std::string payload = std::string(2, '\0') + std::string(14, 'z');
    const std::string frame = clientFrame(payload);
    FrameStream stream;
    EXPECT_TRUE(stream.feed(frame.substr(0, 4)).empty());
    const std::vector<std::string> payloads = stream.feed(frame.substr(4));
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0], payload);
}

TEST(FrameStream, ImpossibleLengthsDropWhatIsBufferedAndTheStreamRecovers) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"length 0", lengthField(0)},
        {"one above the client limit", lengthField(kMaxClientPayload + 1)},
        {"all ones", std::string(4, '\xff')},
    };
    for (const Case& c : cases) {
        FrameStream stream;
        // The frame before the bad length still counts; what follows it is dropped.
        EXPECT_EQ(stream.feed(kFirst + c.bytes + kFirst.substr(0, 5)).size(), 1u) << c.name;
        EXPECT_EQ(stream.pendingBytes(), 0u) << c.name;
        EXPECT_EQ(stream.droppedRuns(), 1) << c.name;
        EXPECT_EQ(stream.feed(kSecond).size(), 1u) << c.name;
    }
}

TEST(FrameStream, TheLargestClientFrameIsTaken) {
    FrameStream stream;
    EXPECT_EQ(stream.feed(clientFrame(std::string(kMaxClientPayload, 'q'))).size(), 1u);
}

}  // namespace
}  // namespace ostrel::relaysim
