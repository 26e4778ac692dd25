#pragma once
// A tiny relay server for link tests on loopback: a listening socket on a port the system
// chooses, one accepted peer, non-blocking reads and writes the test turns while it turns the
// link's loop. It speaks nothing but bytes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <string_view>

namespace ostrel::test {

class RelayTestServer {
public:
    // receiveBuffer: SO_RCVBUF of the accepted peer (0 keeps the system's), so a client's
    // writes stop being taken soon when the server does not read.
    explicit RelayTestServer(int backlog = 4, int receiveBuffer = 0) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, backlog) != 0)
            ADD_FAILURE() << "no loopback server: errno " << errno;
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~RelayTestServer() {
        closePeer();
        if (m_listen >= 0) ::close(m_listen);
    }
    RelayTestServer(const RelayTestServer&) = delete;
    RelayTestServer& operator=(const RelayTestServer&) = delete;

    int port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    bool hasPeer() const { return m_peer >= 0; }

    // Takes a waiting connection, if there is one.
    bool tryAccept() {
        if (m_peer < 0) m_peer = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK);
        return m_peer >= 0;
    }
    // Reads what is waiting into received(); false once the client closed.
    bool pump() {
        if (m_peer < 0) return false;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::recv(m_peer, buffer, sizeof buffer, 0);
            if (got > 0) {
                m_received.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got == 0) m_clientClosed = true;
            return !m_clientClosed;
        }
    }
    const std::string& received() const { return m_received; }
    bool clientClosed() const { return m_clientClosed; }

    // One segment: the bytes in one send (loopback keeps them together for a small block).
    bool send(std::string_view bytes) {
        return m_peer >= 0 && ::send(m_peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                  static_cast<ssize_t>(bytes.size());
    }
    void closePeer() {
        if (m_peer >= 0) ::close(m_peer);
        m_peer = -1;
    }
    // Ends the connection with a reset instead of an orderly close.
    void resetPeer() {
        if (m_peer < 0) return;
        const linger abort{1, 0};
        ::setsockopt(m_peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        closePeer();
    }

private:
    int m_listen = -1;
    int m_peer = -1;
    int m_port = 0;
    std::string m_received;
    bool m_clientClosed = false;
};

}  // namespace ostrel::test
