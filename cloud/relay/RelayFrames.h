#pragma once
// A frame on the relay link, both ways: a 4-byte unsigned length in big-endian order, then that
// many payload bytes (the session's ciphertext). An outgoing frame carries at most 9997 payload
// bytes; an incoming frame announces 1 to 5120.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::relay_frame {

inline constexpr std::size_t kLengthBytes = 4;
inline constexpr std::size_t kMaxOutgoingFrameBytes = 10001;
inline constexpr std::size_t kMaxOutgoingPayloadBytes = kMaxOutgoingFrameBytes - kLengthBytes;
inline constexpr std::uint32_t kMinIncomingLength = 1;
inline constexpr std::uint32_t kMaxIncomingLength = 5120;
// The most one incoming frame takes, length field included.
inline constexpr std::size_t kMaxIncomingFrameBytes = kLengthBytes + kMaxIncomingLength;

// Appends the frame of payload to out; false (out unchanged) when the payload is too long.
bool appendFrame(std::string_view payload, std::string& out);
// The big-endian length in the first four bytes of field (which holds at least four).
std::uint32_t lengthAt(std::string_view field);
// Whether an incoming frame may announce this length.
constexpr bool isAcceptedIncomingLength(std::uint32_t length) {
    return length >= kMinIncomingLength && length <= kMaxIncomingLength;
}

}  // namespace ostrel::relay_frame
