#include "ConfigFrame.h"

#include "core/Checksums.h"
#include "core/HexText.h"

#include <algorithm>
#include <cstdio>

namespace ostrel {
namespace {

constexpr std::string_view kStartV1 = "*** START (LEN:";
constexpr std::string_view kEndV1 = "*** END (CRC:";
// The end line "*** END (CRC:0xXXXX)" and the prompt "\r\n> " close every first-generation
// frame; the text stops before them.
constexpr std::size_t kTailV1 = 24;
// The text starts after the ")\r\n" of the start line.
constexpr std::size_t kAfterStartParen = 3;

constexpr std::string_view kEndV2 = "[END]\r\n";
constexpr std::string_view kLengthV2 = "Length:";
constexpr std::string_view kCrcV2 = "CRC:";
constexpr std::size_t kLengthDigitsV2 = 5;
constexpr std::size_t kCrcDigitsV2 = 4;

// Leading blanks, then decimal digits up to the first other character; 0 without digits.
long readDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > 100000000) break;  // far beyond any reply; keeps the sum in range
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The text from pos up to the next ')' (or the end of the reply).
std::string_view upToParen(std::string_view reply, std::size_t pos) {
    if (pos > reply.size()) return {};
    const std::size_t close = reply.find(')', pos);
    return reply.substr(pos,
                        close == std::string_view::npos ? std::string_view::npos : close - pos);
}

}  // namespace

ConfigFrameV1 parseConfigFrameV1(std::string_view reply) {
    ConfigFrameV1 frame;
    const std::size_t end = reply.find(kEndV1);
    if (end == std::string_view::npos) return frame;
    frame.complete = true;
    const std::size_t start = reply.find(kStartV1);
    if (start != std::string_view::npos)
        frame.expectedLength = readDecimal(upToParen(reply, start + kStartV1.size()));
    frame.deviceCrc = hexToNumber(upToParen(reply, end + kEndV1.size()));
    // The first ')' of the reply: normally the start line's. A ')' before it cuts the text
    // early, and the checksum then fails.
    const std::size_t paren = reply.find(')');
    const std::size_t from =
        paren == std::string_view::npos ? reply.size() : paren + kAfterStartParen;
    const std::size_t to = reply.size() >= kTailV1 ? reply.size() - kTailV1 : 0;
    if (from < to) frame.text.assign(reply.substr(from, to - from));
    frame.computedCrc = configCrc16(frame.text);
    return frame;
}

ConfigFrameV2 parseConfigFrameV2(std::string_view reply) {
    ConfigFrameV2 frame;
    const std::size_t open = reply.find('[');
    const std::size_t end = reply.find(kEndV2);
    const std::size_t length = reply.find(kLengthV2);
    const std::size_t crc = reply.find(kCrcV2);
    if (open == std::string_view::npos || end == std::string_view::npos ||
        length == std::string_view::npos || crc == std::string_view::npos)
        return frame;
    frame.complete = true;
    std::string_view digits = reply.substr(length + kLengthV2.size(), kLengthDigitsV2);
    digits = digits.substr(0, digits.find(','));
    frame.expectedLength = readDecimal(digits);
    frame.deviceCrc = hexToNumber(reply.substr(crc + kCrcV2.size(), kCrcDigitsV2));
    const std::size_t stop = end + kEndV2.size();
    if (open < stop) frame.text.assign(reply.substr(open, stop - open));
    frame.computedCrc = configCrc16(frame.text);
    return frame;
}

std::string readFailureMessage(const ConfigFrameV1& frame) {
    char text[128];
    std::snprintf(text, sizeof text, "Failed to read device (LEN:%d/%d | CRC:0x%04X/0x%04X)",
                  static_cast<int>(frame.expectedLength), static_cast<int>(frame.text.size()),
                  static_cast<unsigned>(frame.deviceCrc), static_cast<unsigned>(frame.computedCrc));
    return text;
}

int configFramePercent(std::string_view reply) {
    long expected = 0;
    std::size_t textStart = std::string_view::npos;
    if (const std::size_t start = reply.find(kStartV1); start != std::string_view::npos) {
        const std::size_t paren = reply.find(')', start);
        if (paren == std::string_view::npos) return -1;
        expected =
            readDecimal(reply.substr(start + kStartV1.size(), paren - start - kStartV1.size()));
        textStart = paren + kAfterStartParen;
    } else if (const std::size_t length = reply.find(kLengthV2); length != std::string_view::npos) {
        std::string_view digits = reply.substr(length + kLengthV2.size(), kLengthDigitsV2);
        expected = readDecimal(digits.substr(0, digits.find(',')));
        textStart = reply.find('[', length);
        if (textStart == std::string_view::npos) textStart = reply.size();
    } else {
        return -1;
    }
    if (expected <= 0) return -1;
    const long received =
        textStart < reply.size() ? static_cast<long>(reply.size() - textStart) : 0;
    // 100 is for the checked frame: the end of the text is not yet the end of the read.
    return static_cast<int>(std::min<long>(99, received * 100 / expected));
}

}  // namespace ostrel
