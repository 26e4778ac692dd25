/*
 * Speaks the relay's encrypted, length-prefixed text protocol over one blocking loopback
 * connection. The constructor connects, logIn must succeed before statusRoundTrip is of use, and
 * both run on sendText and readText, which share m_key; logIn replaces that key midway.
 */
#include "BareRelayClient.h"

#include "cloud/Keys.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdint>

namespace ostrel::bench {
namespace {

constexpr const char* kTimestamp = "270104120000";

// recv may deliver less than asked for, so it repeats until size bytes are in; a closed connection
// or an error ends it with false.
bool readAll(int fd, char* data, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, data + got, size - got, 0);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

BareRelayClient::BareRelayClient(int port, const Key128& baseKey, std::string sessionId)
    : m_key(baseKey), m_id(std::move(sessionId)) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        ::close(m_fd);
        // logIn tests for this value, so a failed connection shows up there as false.
        m_fd = -1;
    }
}

BareRelayClient::~BareRelayClient() {
    if (m_fd >= 0) ::close(m_fd);
}

bool BareRelayClient::sendText(const std::string& text) {
    const std::string payload = encryptText(m_key, text);
    const auto n = static_cast<std::uint32_t>(payload.size());
    // The length goes out high byte first: a 300-byte payload is preceded by 0, 0, 1, 44.
    std::string frame{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                      static_cast<char>(n >> 8), static_cast<char>(n)};
    frame += payload;
    return ::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(frame.size());
}

bool BareRelayClient::readText(std::string& text) {
    unsigned char length[4];
    if (!readAll(m_fd, reinterpret_cast<char*>(length), sizeof length)) return false;
    const std::size_t n = (std::size_t{length[0]} << 24) | (std::size_t{length[1]} << 16) |
                          (std::size_t{length[2]} << 8) | length[3];
    std::string payload(n, '\0');
    if (!readAll(m_fd, payload.data(), n)) return false;
    text = decryptText(m_key, payload);
    return true;
}

bool BareRelayClient::logIn(const std::string& password) {
    if (m_fd < 0) return false;
    const Key128 base = m_key;
    if (!sendText(std::string("[@") + kTimestamp + "]")) return false;
    // The greeting left under the base key; from here on both directions use the derived one. The
    // switch is lasting, so a second logIn on the same object would derive from the session key
    // instead of the base key.
    m_key = deriveSessionKey(base, kTimestamp);
    std::string text;
    if (!readText(text) || text.rfind("[@", 0) != 0) return false;
    if (!sendText("[:" + m_id + "][+|" + password + "]") || !readText(text)) return false;
    return text.find("[+|1]") != std::string::npos;
}

bool BareRelayClient::statusRoundTrip() {
    std::string text;
    return sendText("[:" + m_id + "][?]") && readText(text) &&
           text.find("[STTIME|") != std::string::npos;
}

}  // namespace ostrel::bench
