#include "RelayFrames.h"

namespace ostrel::relay_frame {

bool appendFrame(std::string_view payload, std::string& out) {
    if (payload.size() > kMaxOutgoingPayloadBytes) return false;
    const auto length = static_cast<std::uint32_t>(payload.size());
    out.reserve(out.size() + kLengthBytes + payload.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFFU));
    out.append(payload);
    return true;
}

std::uint32_t lengthAt(std::string_view field) {
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        length = (length << 8) | static_cast<unsigned char>(field[i]);
    return length;
}

}  // namespace ostrel::relay_frame
