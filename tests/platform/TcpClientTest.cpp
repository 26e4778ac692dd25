// The TCP client against a listening socket on loopback, on the loop of the tests.
#include "platform/TcpClient.h"

#include "platform/LoopScheduler.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <string>

using ostrel::LoopScheduler;
using ostrel::TcpClient;
using ostrel::TransportError;
namespace socket_event = ostrel::socket_event;

namespace {

// Drives real loopback connections from both ends in one thread. Listener plays the remote side
// with plain non-blocking socket calls, while the fixture owns the loop, the client and what the
// event handler has recorded. A test connects, then calls turnUntil to run the loop until a
// condition on the recorded events or the peer socket holds. Events gather in seen over the whole
// test, so a condition asks whether an event has come at some time, not whether it was the latest.
// Some conditions also accept or receive, so they do work as well as wait.
class Listener {
public:
    Listener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 4) != 0)
            ADD_FAILURE() << "no loopback listener: errno " << errno;
        // The port was left at 0 for bind, so the kernel chose a free one; it has to be read back
        // before a client can be told where to connect.
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() {
        if (m_peer >= 0) ::close(m_peer);
        if (m_fd >= 0) ::close(m_fd);
    }
    // The destructor closes both descriptors, so a copy would close them a second time.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    std::string port() const { return std::to_string(m_port); }
    // Fits a polled condition: with no connection pending accept4 gives -1 at once and the next
    // call tries again, and a peer once taken is kept.
    bool tryAccept() {
        if (m_peer < 0) m_peer = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK);
        return m_peer >= 0;
    }
    int peer() const { return m_peer; }
    void stopListening() {
        ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_peer = -1;
    int m_port = 0;
};

class TcpClientTest : public ::testing::Test {
protected:
    // Declared before client, which is built on it, so that it is also destroyed after it.
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    TcpClient client{loop};
    int seen = 0;  // every event code reported so far
    int lastError = 0;
    std::string received;

    TcpClient::EventHandler recorder() {
        return [this](int events, int error) {
            seen |= events;
            // A later event without an error must not wipe out the cause kept for connectResult.
            if (error != 0) lastError = error;
            if (events & socket_event::kRead) {
                char buffer[256];
                const long got = client.read(buffer, sizeof buffer);
                if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
            }
        };
    }
    bool turnUntil(const std::function<bool()>& done) { return loop.runUntil(done, 10000, 2); }
};

TEST_F(TcpClientTest, ConnectsWithoutWaitingAndCarriesBytesBothWays) {
    Listener server;
    TransportError error;
    ASSERT_TRUE(client.connect("127.0.0.1", server.port(), recorder(), error)) << error.step;
    EXPECT_EQ(client.peerAddress(), "127.0.0.1");
    EXPECT_EQ(std::to_string(client.peerPort()), server.port());
    ASSERT_TRUE(turnUntil([&] { return server.tryAccept() && (seen & socket_event::kWrite); }));
    EXPECT_TRUE(seen & socket_event::kConnect);
    EXPECT_EQ(client.connectResult(lastError), 0);

    EXPECT_EQ(client.write("ping"), 4);
    char buffer[8] = {};
    // The peer is non-blocking, so recv gives -1 until the bytes are there, and the call that ends
    // the wait has also filled buffer.
    ASSERT_TRUE(turnUntil([&] { return ::recv(server.peer(), buffer, sizeof buffer, 0) == 4; }));
    EXPECT_EQ(std::string(buffer, 4), "ping");

    ASSERT_EQ(::send(server.peer(), "pong", 4, 0), 4);
    ASSERT_TRUE(turnUntil([&] { return received == "pong"; }));
    // An urgent byte is read with the others instead of keeping the socket ready for ever.
    ASSERT_EQ(::send(server.peer(), "!", 1, MSG_OOB), 1);
    ASSERT_TRUE(turnUntil([&] { return received == "pong!"; }));

    ::shutdown(server.peer(), SHUT_WR);
    ASSERT_TRUE(turnUntil([&] { return (seen & socket_event::kClose) != 0; }));
    // The peer has shut down its sending side and everything before that was read, so 0 means end
    // of stream, not an error.
    EXPECT_EQ(client.read(buffer, sizeof buffer), 0);
    EXPECT_FALSE(seen & socket_event::kAccept);
    client.close();
    EXPECT_FALSE(client.isOpen());
    EXPECT_EQ(client.write("x"), -1);
}

TEST_F(TcpClientTest, ARefusedConnectReportsItsCause) {
    std::string port;
    {
        // The listener is gone at the end of this block, which leaves a well-formed port with
        // nobody behind it. The connect therefore starts normally and fails later, through the
        // event.
        Listener gone;
        port = gone.port();
    }
    TransportError error;
    ASSERT_TRUE(client.connect("127.0.0.1", port, recorder(), error));
    ASSERT_TRUE(turnUntil([&] { return (seen & socket_event::kConnect) != 0; }));
    EXPECT_EQ(client.connectResult(lastError), ECONNREFUSED);
}

TEST_F(TcpClientTest, AnAddressThatDoesNotResolveFailsAtOnce) {
    // Strict parsing: no service names, signs or trailing blanks, and 65536 is one above the
    // highest port.
    const char* const ports[] = {"", "0", "http", "65536", "+80", "80 "};
    for (const char* port : ports) {
        TransportError error;
        EXPECT_FALSE(client.connect("127.0.0.1", port, recorder(), error)) << port;
        EXPECT_EQ(error.step, ostrel::tcp_step::kResolve) << port;
        EXPECT_NE(error.code, 0) << port;
        EXPECT_FALSE(client.isOpen()) << port;
    }
}

TEST(TcpClientAddressTest, FirstIpv4AddressOfAHostName) {
    EXPECT_EQ(ostrel::firstIpv4AddressOf("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(ostrel::firstIpv4AddressOf("localhost"), "127.0.0.1");
    EXPECT_EQ(ostrel::firstIpv4AddressOf(""), "");
}

}  // namespace
