#pragma once
// The relay's side of the frame format: a 4-byte big-endian length, then that many payload
// bytes. FrameStream cuts what a client sends back into payloads, however the bytes were split
// or joined on the way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::relaysim {

inline constexpr std::size_t kLengthFieldBytes = 4;
// The largest payload a client sends (its frame buffer is 10001 bytes, length field included).
inline constexpr std::uint32_t kMaxClientPayload = 9997;
// The largest payload the tool takes; a longer frame is one of the relay's fault switches.
inline constexpr std::uint32_t kMaxToolPayload = 5120;

// The length field of a payload of n bytes.
std::string lengthField(std::uint32_t n);
// The whole frame of a payload.
std::string frameBytes(std::string_view payload);

class FrameStream {
public:
    // Takes the next bytes from the connection and returns the payloads they complete, in
    // order. Bytes of an unfinished frame (a part of its length field included) are kept for
    // the next call. A length of 0 or above kMaxClientPayload cannot be resynchronised: every
    // byte buffered so far is dropped (and counted) and the stream starts again with the next
    // bytes.
    std::vector<std::string> feed(std::string_view bytes);

    std::size_t pendingBytes() const { return m_buffer.size(); }
    int droppedRuns() const { return m_droppedRuns; }

private:
    std::string m_buffer;
    int m_droppedRuns = 0;
};

}  // namespace ostrel::relaysim
