#pragma once
// The bare limit of a status request through the relay: one TCP connection, the heartbeat in
// the base key, the session key of its timestamp, the login, then "[:ID][?]" written as one
// frame and its one answer frame read back and deciphered. No loop, no session, no parsing
// beyond the frame length.
#include "cloud/EncryptedBuffer.h"

#include <string>

namespace ostrel::bench {

class BareRelayClient {
public:
    BareRelayClient(int port, const Key128& baseKey, std::string sessionId);
    ~BareRelayClient();
    BareRelayClient(const BareRelayClient&) = delete;
    BareRelayClient& operator=(const BareRelayClient&) = delete;

    // The heartbeat and the login with the password; false when the relay refused either.
    bool logIn(const std::string& password);
    // One status request and its answer; false when the answer was not the status.
    bool statusRoundTrip();

private:
    bool sendText(const std::string& text);
    // The next frame's text (deciphered), or nullopt-like empty on a failure.
    bool readText(std::string& text);

    int m_fd = -1;
    Key128 m_key{};
    std::string m_id;
};

}  // namespace ostrel::bench
