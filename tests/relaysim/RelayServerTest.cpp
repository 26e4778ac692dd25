// The relay's socket loop on loopback, with the test's own clock: the answer delay holds each
// answer until its time without holding any other connection, and the session limit per
// client address refuses the connections beyond it until one of the others has closed.
#include "relaysim/RelayServer.h"

#include "RelayTestClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>

namespace ostrel::relaysim {
namespace {

using test::TestClient;

const Key128 kBaseKey = keyFromHexText("00112233445566778899AABBCCDDEEFF");
const std::string kEcho = "[:001EC05A0E93]";
// Only guards against a hang; nothing here measures speed.
constexpr int kGuardRounds = 1000;
constexpr int kRoundMs = 10;

RelaySetup setupWith(int delayMs, int maxSessions) {
    RelaySetup setup;
    setup.baseKey = kBaseKey;
    setup.macPrefix = "001EC0";
    setup.defaultPassword = "6817";
    setup.answerDelayMs = delayMs;
    setup.maxSessionsPerClient = maxSessions;
    return setup;
}

class RelayServerTest : public ::testing::Test {
protected:
    void start(int delayMs, int maxSessions) {
        world = std::make_unique<RelayWorld>(setupWith(delayMs, maxSessions));
        RelayDeviceSpec spec;
        std::string error;
        ASSERT_TRUE(parseDeviceSpec("5A0E93EC,password=1234", spec, error));
        ASSERT_TRUE(world->addDevice(spec, error));
        server = std::make_unique<RelayServer>(*world, [this] { return nowMs; });
        ASSERT_TRUE(server->listen("127.0.0.1", 0, error)) << error;
        const std::string bound = server->boundAddress();
        port = std::stoi(bound.substr(bound.rfind(':') + 1));
    }
    // Runs the loop (without moving the test's clock) until the condition holds.
    bool runUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < kGuardRounds && !condition(); ++i) server->runOnce(kRoundMs);
        return condition();
    }

    struct Client {
        int fd = -1;
        TestClient session{kBaseKey};
        std::deque<std::string> received;  // texts read and not yet looked at
        ~Client() { ::close(fd); }
    };
    std::unique_ptr<Client> connect() {
        auto client = std::make_unique<Client>();
        client->fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<std::uint16_t>(port));
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(client->fd, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
        return client;
    }
    void send(Client& client, const std::string& bytes) {
        ASSERT_EQ(::send(client.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The next text the relay sends the client, running the loop meanwhile.
    std::string nextText(Client& client) {
        runUntil([&] {
            if (!client.received.empty()) return true;
            pollfd p{client.fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) return false;
            char buffer[8192];
            const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
            for (std::string& text :
                 client.session.take(std::string_view(buffer, static_cast<std::size_t>(n))))
                client.received.push_back(std::move(text));
            return !client.received.empty();
        });
        if (client.received.empty()) return "(none)";
        std::string text = std::move(client.received.front());
        client.received.pop_front();
        return text;
    }
    std::string ask(Client& client, const std::string& text) {
        send(client, client.session.frame(text));
        return nextText(client);
    }
    std::string open(Client& client) {
        send(client, client.session.heartbeat());
        return nextText(client);
    }

    std::int64_t nowMs = 1000;
    std::unique_ptr<RelayWorld> world;
    std::unique_ptr<RelayServer> server;
    int port = 0;
};

TEST_F(RelayServerTest, EachAnswerWaitsForItsOwnTimeAndHoldsNoOther) {
    start(100, 0);
    auto a = connect();
    auto b = connect();
    ASSERT_TRUE(runUntil([&] { return server->clientCount() == 2; }));
    send(*a, a->session.heartbeat());
    ASSERT_TRUE(runUntil([&] { return server->pendingWrites() == 1; }));
    nowMs = 1050;
    send(*b, b->session.heartbeat());
    ASSERT_TRUE(runUntil([&] { return server->pendingWrites() == 2; }));

    nowMs = 1099;
    server->runOnce(0);
    EXPECT_EQ(server->pendingWrites(), 2u);
    nowMs = 1100;  // a's answer is due, b's is not
    server->runOnce(0);
    EXPECT_EQ(server->pendingWrites(), 1u);
    EXPECT_EQ(nextText(*a), "[@251004120000]");
    nowMs = 1149;
    server->runOnce(0);
    EXPECT_EQ(server->pendingWrites(), 1u);
    nowMs = 1150;  // 100 ms after b asked, not after a's answer left
    server->runOnce(0);
    EXPECT_EQ(server->pendingWrites(), 0u);
    EXPECT_EQ(nextText(*b), "[@251004120000]");
}

TEST_F(RelayServerTest, AnswersToFramesInOneReadKeepTheirOrder) {
    start(100, 0);
    auto a = connect();
    ASSERT_TRUE(runUntil([&] { return server->clientCount() == 1; }));
    const std::string heartbeat = a->session.heartbeat();
    send(*a, heartbeat + a->session.frame(kEcho + "[?#]") + a->session.frame(kEcho + "[?PRG]"));
    ASSERT_TRUE(runUntil([&] { return server->pendingWrites() == 3; }));
    nowMs += 100;
    EXPECT_EQ(nextText(*a), "[@251004120000]");
    EXPECT_EQ(nextText(*a), kEcho + "[#,3]");
    EXPECT_EQ(nextText(*a), kEcho + "[PRG|1]");
}

TEST_F(RelayServerTest, ConnectionsBeyondTheLimitAreRefusedUntilOneCloses) {
    start(0, 2);
    auto a = connect();
    auto b = connect();
    auto c = connect();
    ASSERT_TRUE(runUntil([&] { return server->clientCount() == 3; }));
    for (Client* client : {a.get(), b.get(), c.get()}) EXPECT_EQ(open(*client), "[@251004120000]");
    EXPECT_EQ(ask(*a, kEcho + "[?#]"), kEcho + "[#,3]");
    EXPECT_EQ(ask(*b, kEcho + "[?#]"), kEcho + "[#,3]");
    EXPECT_EQ(ask(*c, kEcho + "[?#]"), kEcho + "[#,8]");
    EXPECT_EQ(ask(*c, kEcho + "[+|1234]"), kEcho + "[+|0]");

    a.reset();  // one of the two served connections ends: the next one is served
    ASSERT_TRUE(runUntil([&] { return server->clientCount() == 2; }));
    auto d = connect();
    ASSERT_TRUE(runUntil([&] { return server->clientCount() == 3; }));
    EXPECT_EQ(open(*d), "[@251004120000]");
    EXPECT_EQ(ask(*d, kEcho + "[?#]"), kEcho + "[#,3]");
    EXPECT_EQ(ask(*c, kEcho + "[?#]"), kEcho + "[#,8]");  // a refused connection stays refused
    // A refused connection holds no place: closing it lets nobody new in.
    c.reset();
    ASSERT_TRUE(runUntil([&] { return server->clientCount() == 2; }));
    auto e = connect();
    ASSERT_TRUE(runUntil([&] { return server->clientCount() == 3; }));
    EXPECT_EQ(open(*e), "[@251004120000]");
    EXPECT_EQ(ask(*e, kEcho + "[?#]"), kEcho + "[#,8]");
}

}  // namespace
}  // namespace ostrel::relaysim
