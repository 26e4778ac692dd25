#pragma once
// A small client of the relay for the tests, with framing of its own (not the simulator's) and
// the tool's cipher: it builds the frames a tool would send and reads what the relay answers.
#include "cloud/EncryptedBuffer.h"
#include "cloud/Keys.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::relaysim::test {

inline std::string clientFrame(std::string_view payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    frame += static_cast<char>(n >> 24);
    frame += static_cast<char>((n >> 16) & 0xff);
    frame += static_cast<char>((n >> 8) & 0xff);
    frame += static_cast<char>(n & 0xff);
    frame.append(payload);
    return frame;
}

// The announced length of the frame at the start of bytes (at least 4 of them).
inline std::uint32_t announcedLength(std::string_view bytes) {
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<std::uint8_t>(bytes[i]);
    return n;
}

class TestClient {
public:
    explicit TestClient(const Key128& baseKey) : m_base(baseKey), m_key(baseKey) {}

    // The first heartbeat, enciphered with the base key; later frames use the session key.
    std::string heartbeat(const std::string& timestamp = "251004120000") {
        std::string frame = clientFrame(encryptText(m_key, "[@" + timestamp + "]"));
        if (!m_keyed) m_key = deriveSessionKey(m_base, timestamp);
        m_keyed = true;
        return frame;
    }
    std::string frame(std::string_view text) const { return clientFrame(encryptText(m_key, text)); }

    // Takes received bytes; returns the deciphered texts of the frames they complete. A length
    // field outside 1 to 5120 is recorded in badLengths and everything pending is dropped.
    std::vector<std::string> take(std::string_view bytes) {
        m_pending.append(bytes);
        std::vector<std::string> texts;
        while (m_pending.size() >= 4) {
            const std::uint32_t n = announcedLength(m_pending);
            if (n == 0 || n > 5120) {
                badLengths.push_back(n);
                m_pending.clear();
                break;
            }
            if (m_pending.size() < 4 + n) break;
            texts.push_back(decryptText(m_key, std::string_view(m_pending).substr(4, n)));
            m_pending.erase(0, 4 + n);
        }
        return texts;
    }
    std::size_t pendingBytes() const { return m_pending.size(); }
    const Key128& key() const { return m_key; }

    std::vector<std::uint32_t> badLengths;

private:
    Key128 m_base;
    Key128 m_key;
    bool m_keyed = false;
    std::string m_pending;
};

}  // namespace ostrel::relaysim::test
