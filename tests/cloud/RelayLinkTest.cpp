// The relay link against a real TCP server on loopback, on the loop of the tests: sockets are
// real, timers move only when the test advances virtual time.
#include "cloud/relay/RelayLink.h"

#include "RelayTestServer.h"
#include "cloud/relay/RelayFrames.h"
#include "core/DebugLog.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

using ostrel::GoneReason;
using ostrel::LoopScheduler;
using ostrel::RelayLink;
using ostrel::TransportError;
using ostrel::TransportGone;
using ostrel::test::RelayTestServer;
using ostrel::test::TempDir;
namespace relay_frame = ostrel::relay_frame;

namespace {

std::string frameOf(std::string_view payload) {
    std::string out;
    relay_frame::appendFrame(payload, out);
    return out;
}

class Recorder final : public ostrel::TransportListener {
public:
    int connected = 0;
    std::vector<std::string> chunks;
    std::vector<TransportGone> gone;
    std::function<void()> onFirstChunk;

    void onConnected() override { ++connected; }
    void onChunk(std::string_view chunk) override {
        chunks.emplace_back(chunk);
        if (chunks.size() == 1 && onFirstChunk) onFirstChunk();
    }
    void onGone(const TransportGone& why) override { gone.push_back(why); }
};

class RelayLinkTest : public ::testing::Test {
protected:
    TempDir dir;
    ostrel::Settings settings{ostrel::SettingsFiles{"", dir.file("init.ini"), "", ""}};
    ostrel::test::RecordingShell shell;
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    ostrel::DebugLog log{settings, dir.str(), shell, loop.clock()};
    Recorder listener;
    RelayLink link{loop, &log};

    void SetUp() override {
        // Every ip bit: file lines, hex dumps, socket events; entries end with a line end.
        dir.write("init.ini", "[DEBUG]\nIp=63\nFormat=16\n");
        log.setUp();
        log.open(false, nullptr);
        link.setListener(&listener);
    }
    void TearDown() override { log.close(false); }

    // Turns the loop (sockets only; virtual time stands) until done or a generous limit.
    bool turnUntil(const std::function<bool()>& done) { return loop.runUntil(done, 10000, 2); }
    std::string logText() const { return TempDir::read(log.fileName(ostrel::LogKind::Ip)); }

    void connectTo(RelayTestServer& server) {
        TransportError error;
        ASSERT_TRUE(link.open(server.address(), error)) << error.step;
        ASSERT_TRUE(turnUntil([&] { return server.tryAccept() && listener.connected == 1; }));
    }
};

TEST_F(RelayLinkTest, FramesGoBothWaysAndWritesBeforeTheConnectionWaitTheirTurn) {
    RelayTestServer server;
    TransportError error;
    ASSERT_TRUE(link.open(server.address(), error));
    EXPECT_TRUE(loop.isRunning(ostrel::timer::kRelayConnectTimeout));
    EXPECT_TRUE(link.writeFrame("early one", "iCS"));
    EXPECT_TRUE(link.write("early two"));
    ASSERT_TRUE(turnUntil([&] { return server.tryAccept() && listener.connected == 1; }));
    EXPECT_FALSE(loop.isRunning(ostrel::timer::kRelayConnectTimeout));
    EXPECT_TRUE(link.writeFrame("after", "HB"));
    const std::string expected = frameOf("early one") + frameOf("early two") + frameOf("after");
    ASSERT_TRUE(turnUntil([&] { return server.pump() && server.received() == expected; }));

    // Two frames in one segment, then one split inside its length field.
    const std::string third = frameOf(std::string(48, '\x00'));
    ASSERT_TRUE(server.send(frameOf("first") + frameOf("second") + third.substr(0, 2)));
    ASSERT_TRUE(turnUntil([&] { return listener.chunks.size() == 2; }));
    EXPECT_EQ(link.pendingFrameBytes(), 2U);
    ASSERT_TRUE(server.send(third.substr(2)));
    ASSERT_TRUE(turnUntil([&] { return listener.chunks.size() == 3; }));
    EXPECT_EQ(listener.chunks,
              (std::vector<std::string>{"first", "second", std::string(48, '\x00')}));
    EXPECT_TRUE(listener.gone.empty());

    const std::string text = logText();
    const std::string create = "Client Create -> " + server.address() + " (TCP)\r\n";
    EXPECT_NE(text.find(create), std::string::npos) << text;
    EXPECT_NE(text.find("Client Write iCS (13 bytes) - '"), std::string::npos) << text;
    EXPECT_NE(text.find("Client Write (13 bytes) - '"), std::string::npos) << text;
    EXPECT_NE(text.find("' (0x000000096561726C79206F6E65)"), std::string::npos) << text;
    EXPECT_NE(text.find("WSA FD_CONNECT (Client)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WSA FD_WRITE (Client)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WSA FD_READ (Client)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Client Read 2"), std::string::npos) << text;
}

TEST_F(RelayLinkTest, AWriteTheSocketTakesOnlyPartOfGoesOutLaterInOrder) {
    RelayTestServer server(4, 4096);
    connectTo(server);
    // Frames numbered in their payload, until the socket stops taking them whole.
    std::string expected;
    int written = 0;
    const auto writeNumbered = [&] {
        std::string payload(relay_frame::kMaxOutgoingPayloadBytes, static_cast<char>(written));
        payload.replace(0, std::to_string(written).size(), std::to_string(written));
        ASSERT_TRUE(link.writeFrame(payload, "CFG"));
        expected += frameOf(payload);
        ++written;
    };
    while (link.unsentBytes() == 0 && written < 20000) writeNumbered();
    ASSERT_GT(link.unsentBytes(), 0U) << "the socket took " << written << " frames";
    for (int more = 0; more < 3; ++more) writeNumbered();
    ASSERT_TRUE(turnUntil([&] {
        server.pump();
        return server.received().size() >= expected.size();
    }));
    EXPECT_TRUE(server.received() == expected) << "the bytes came out of order or changed";
    EXPECT_EQ(link.unsentBytes(), 0U);
    EXPECT_TRUE(listener.gone.empty());
}

TEST_F(RelayLinkTest, AServerThatEndsTheConnectionEndsTheLink) {
    struct Case {
        const char* what;
        void (RelayTestServer::*end)();
    };
    const Case cases[] = {
        {"orderly close", &RelayTestServer::closePeer},
        {"reset", &RelayTestServer::resetPeer},
    };
    for (const Case& c : cases) {
        RelayTestServer server;
        listener = Recorder{};
        connectTo(server);
        ASSERT_TRUE(server.send(frameOf("last words")));
        ASSERT_TRUE(turnUntil([&] { return listener.chunks.size() == 1; })) << c.what;
        (server.*c.end)();
        ASSERT_TRUE(turnUntil([&] { return !listener.gone.empty(); })) << c.what;
        ASSERT_EQ(listener.gone.size(), 1U) << c.what;
        EXPECT_EQ(listener.gone[0].reason, GoneReason::ClosedByPeer) << c.what;
        EXPECT_TRUE(link.isOpen()) << "open until closed by us: " << c.what;
        EXPECT_FALSE(link.writeFrame("too late", "HB")) << c.what;
        const std::string before = logText();
        EXPECT_NE(before.find("Client Close (Server)\r\n"), std::string::npos) << c.what;
        link.close();
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(logText(), before) << "no second close line: " << c.what;
    }
}

TEST_F(RelayLinkTest, OurCloseIsLoggedAndNotAnnounced) {
    RelayTestServer server;
    connectTo(server);
    listener.onFirstChunk = [&] { link.close(); };
    // The listener closes the link at the first frame: the second is not handed on.
    ASSERT_TRUE(server.send(frameOf("one") + frameOf("two")));
    ASSERT_TRUE(turnUntil([&] { return !listener.chunks.empty(); }));
    ASSERT_TRUE(turnUntil([&] { return !server.pump(); }));
    EXPECT_TRUE(server.clientClosed());
    EXPECT_EQ(listener.chunks, std::vector<std::string>{"one"});
    EXPECT_TRUE(listener.gone.empty());
    EXPECT_NE(logText().find("Client Close\r\n"), std::string::npos);
    link.close();  // closing a closed link does nothing
    EXPECT_FALSE(link.write("x"));
}

TEST_F(RelayLinkTest, AddressesThatCannotBeReachedFailWithTheirStep) {
    struct Case {
        std::string address;
        std::string step;
    };
    const Case cases[] = {
        {"127.0.0.1", ostrel::tcp_step::kResolve},
        {":29199", ostrel::tcp_step::kResolve},
        {"127.0.0.1:", ostrel::tcp_step::kResolve},
        {"127.0.0.1:port", ostrel::tcp_step::kResolve},
    };
    for (const Case& c : cases) {
        TransportError error;
        EXPECT_FALSE(link.open(c.address, error)) << c.address;
        EXPECT_EQ(error.step, c.step) << c.address;
        EXPECT_FALSE(link.isOpen()) << c.address;
    }
    EXPECT_NE(logText().find("Client getaddrinfo() failed: "), std::string::npos) << logText();
}

TEST_F(RelayLinkTest, ARefusedConnectGoesAwayWithItsError) {
    int port = 0;
    {
        RelayTestServer closed;  // a port nobody listens on once it is gone
        port = closed.port();
    }
    TransportError error;
    ASSERT_TRUE(link.open("127.0.0.1:" + std::to_string(port), error));
    ASSERT_TRUE(turnUntil([&] { return !listener.gone.empty(); }));
    EXPECT_EQ(listener.connected, 0);
    EXPECT_EQ(listener.gone[0].reason, GoneReason::IoError);
    EXPECT_EQ(listener.gone[0].errorCode, ECONNREFUSED);
    EXPECT_FALSE(loop.isRunning(ostrel::timer::kRelayConnectTimeout));
    EXPECT_NE(logText().find("Client connect() failed: " + std::to_string(ECONNREFUSED)),
              std::string::npos);
}

// A loopback server whose accept queue is full drops new connection requests, so a connect to
// it stays pending: a connect that never completes, without leaving loopback.
class FullBacklog {
public:
    FullBacklog() : m_server(0) {
        for (int i = 0; i < 8; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(m_server.port()));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const int started =
                ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            EXPECT_TRUE(started == 0 || errno == EINPROGRESS) << errno;
            m_fillers.push_back(fd);
        }
    }
    ~FullBacklog() {
        for (int fd : m_fillers) ::close(fd);
    }
    FullBacklog(const FullBacklog&) = delete;
    FullBacklog& operator=(const FullBacklog&) = delete;
    std::string address() const { return m_server.address(); }
    // The last filler's connect is still pending: the queue is full.
    bool isFull() const {
        pollfd p{m_fillers.back(), POLLOUT, 0};
        return ::poll(&p, 1, 100) == 0;
    }

private:
    RelayTestServer m_server;
    std::vector<int> m_fillers;
};

TEST_F(RelayLinkTest, AConnectThatNeverCompletesTimesOut) {
    struct Case {
        int timeoutMs;  // 0: the default
        int expectedMs;
    };
    const Case cases[] = {{0, 5000}, {2000, 2000}};
    for (const Case& c : cases) {
        FullBacklog blackhole;
        ASSERT_TRUE(blackhole.isFull());
        listener = Recorder{};
        if (c.timeoutMs) link.setConnectTimeoutMs(c.timeoutMs);
        TransportError error;
        ASSERT_TRUE(link.open(blackhole.address(), error));
        // The socket side has its chance: nothing arrives.
        for (int round = 0; round < 20; ++round) loop.processEvents(5);
        EXPECT_EQ(listener.connected, 0);
        loop.advance(c.expectedMs - 1);
        EXPECT_TRUE(listener.gone.empty()) << c.expectedMs;
        loop.advance(1);
        ASSERT_EQ(listener.gone.size(), 1U) << c.expectedMs;
        EXPECT_EQ(listener.gone[0].reason, GoneReason::TimedOut);
        EXPECT_EQ(listener.connected, 0);
        EXPECT_FALSE(loop.isRunning(ostrel::timer::kRelayConnectTimeout));
        EXPECT_NE(logText().find("Client Close (Timeout)\r\n"), std::string::npos);
        link.close();
    }
}

}  // namespace
