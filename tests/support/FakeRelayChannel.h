#pragma once
// A RelayChannel for tests that plays the relay's side of the cipher: it deciphers every frame
// the session sends with the key a relay would use (the base key of the address until the
// first heartbeat, then the session key derived from that heartbeat's timestamp) and keeps the
// plain texts; deliver() enciphers a text the same way and hands it to the session as one
// frame. The connection is announced by the test (announceConnected) or refused at open.
#include "cloud/EncryptedBuffer.h"
#include "cloud/relay/RelayChannel.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::test {

class FakeRelayChannel final : public RelayChannel {
public:
    struct Frame {
        std::string plain;
        std::string tag;
    };

    explicit FakeRelayChannel(const Key128& baseKey) : m_defaultKey(baseKey) {}

    bool refuseOpen = false;
    std::map<std::string, Key128> keysByAddress;  // the base key per "host:port", else the default
    std::vector<std::string> addresses;           // of every open, in order
    int connectTimeoutMs = 0;                     // the last one set
    std::vector<Frame> frames;                    // every frame sent, deciphered

    bool open(const std::string& address, TransportError& error) override;
    bool isOpen() const override { return m_open; }
    bool write(std::string_view bytes) override { return writeFrame(bytes, ""); }
    bool writeFrame(std::string_view payload, std::string_view tag) override;
    void close() override { m_open = false; }
    void setListener(TransportListener* listener) override { m_listener = listener; }
    void setConnectTimeoutMs(int ms) override { connectTimeoutMs = ms; }

    // The relay's side.
    void announceConnected();
    void deliver(std::string_view plainText);       // enciphered with the current key
    void deliverPayload(std::string_view payload);  // as it stands (a wrong key, binary)
    void goAway(GoneReason reason);                 // the link went by itself
    // The plain texts sent since the last call.
    std::vector<std::string> takeSent();
    const Key128& currentKey() const { return m_keyed ? m_sessionKey : m_baseKey; }

private:
    Key128 m_defaultKey;
    Key128 m_baseKey{};
    Key128 m_sessionKey{};
    bool m_keyed = false;
    bool m_open = false;
    std::size_t m_taken = 0;
    TransportListener* m_listener = nullptr;
};

}  // namespace ostrel::test
