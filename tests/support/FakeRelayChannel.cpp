/*
 * Plays the far end of an enciphered channel: frames the session writes are deciphered and kept,
 * and texts from the test go back to the listener under the key then current. open() picks the
 * base key, and the first frame whose plain text starts with "[@" moves both directions to a
 * session key. The listener hears nothing while the channel is closed.
 */
#include "FakeRelayChannel.h"

#include "cloud/Keys.h"

namespace ostrel::test {

namespace {
constexpr std::size_t kTimestampLength = 12;
}

bool FakeRelayChannel::open(const std::string& address, TransportError& error) {
    addresses.push_back(address);
    if (refuseOpen) {
        error = {111, "connect()", "Connection refused"};
        return false;
    }
    const auto key = keysByAddress.find(address);
    m_baseKey = key == keysByAddress.end() ? m_defaultKey : key->second;
    // Every successful open starts on the base key again, until the next heartbeat.
    m_keyed = false;
    m_open = true;
    return true;
}

bool FakeRelayChannel::writeFrame(std::string_view payload, std::string_view tag) {
    if (!m_open) return false;
    const std::string plain = decryptText(currentKey(), payload);
    frames.push_back({plain, std::string(tag)});
    // The heartbeat itself was deciphered with the base key above; the switch affects later frames
    // only. The prefix test also keeps substr(2) in range.
    if (!m_keyed && plain.rfind("[@", 0) == 0) {
        m_sessionKey = deriveSessionKey(m_baseKey, plain.substr(2, kTimestampLength));
        m_keyed = true;
    }
    return true;
}

void FakeRelayChannel::announceConnected() {
    if (m_open && m_listener) m_listener->onConnected();
}

void FakeRelayChannel::deliver(std::string_view plainText) {
    deliverPayload(encryptText(currentKey(), plainText));
}

void FakeRelayChannel::deliverPayload(std::string_view payload) {
    if (m_open && m_listener) m_listener->onChunk(payload);
}

void FakeRelayChannel::goAway(GoneReason reason) {
    if (m_open && m_listener) m_listener->onGone(TransportGone{reason, 0});
}

std::vector<std::string> FakeRelayChannel::takeSent() {
    std::vector<std::string> sent;
    for (; m_taken < frames.size(); ++m_taken) sent.push_back(frames[m_taken].plain);
    return sent;
}

}  // namespace ostrel::test
