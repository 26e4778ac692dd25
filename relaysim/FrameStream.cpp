/*
 * Puts a big-endian length before each payload and cuts a received byte stream back into payloads,
 * keeping an incomplete frame in m_buffer between feed() calls.
 */
#include "relaysim/FrameStream.h"

namespace ostrel::relaysim {

std::string lengthField(std::uint32_t n) {
    std::string field(kLengthFieldBytes, '\0');
    // Most significant byte first, the order readLength() shifts them back in: 258 ends in bytes
    // 1, 2.
    for (std::size_t i = 0; i < kLengthFieldBytes; ++i)
        field[i] = static_cast<char>((n >> (8 * (kLengthFieldBytes - 1 - i))) & 0xffu);
    return field;
}

std::string frameBytes(std::string_view payload) {
    std::string frame = lengthField(static_cast<std::uint32_t>(payload.size()));
    frame.append(payload);
    return frame;
}

namespace {

std::uint32_t readLength(std::string_view bytes) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < kLengthFieldBytes; ++i)
        n = (n << 8) | static_cast<std::uint8_t>(bytes[i]);
    return n;
}

}  // namespace

std::vector<std::string> FrameStream::feed(std::string_view bytes) {
    m_buffer.append(bytes);
    std::vector<std::string> payloads;
    std::size_t offset = 0;
    while (m_buffer.size() - offset >= kLengthFieldBytes) {
        const std::uint32_t length = readLength(std::string_view(m_buffer).substr(offset));
        // Tested before waiting for the payload, so a bad length never leaves feed() waiting for
        // it. The whole buffer goes, but payloads already cut out are still returned.
        if (length == 0 || length > kMaxClientPayload) {
            ++m_droppedRuns;
            m_buffer.clear();
            return payloads;
        }
        // The loop condition keeps this subtraction from wrapping.
        if (m_buffer.size() - offset - kLengthFieldBytes < length) break;
        payloads.push_back(m_buffer.substr(offset + kLengthFieldBytes, length));
        offset += kLengthFieldBytes + length;
    }
    m_buffer.erase(0, offset);
    return payloads;
}

}  // namespace ostrel::relaysim
