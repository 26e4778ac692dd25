// Datagram sockets on the loop: every datagram is a read event, whatever it holds. An empty
// one once looked like a closed socket: it was never read, and poll() kept reporting it, so the
// loop spun for good and the socket's owner heard nothing more.
#include "platform/LoopScheduler.h"
#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

constexpr int kWaitMs = 2000;  // real time allowed for one datagram on loopback

struct Delivery {
    int events = 0;
    std::vector<std::size_t> sizes;
};

// A watched socket whose handler reads what is waiting, as every owner of a datagram socket
// does; `watched` is what it asks the loop for.
class WatchedSocket {
public:
    WatchedSocket(LoopScheduler& loop, int watched) : m_loop(loop) {
        EXPECT_TRUE(m_socket.open() && m_socket.bind("127.0.0.1", 0));
        loop.watch(m_socket.fd(), watched, [this](int, int events, int) {
            m_delivery.events |= events;
            while (const auto d = m_socket.receive()) m_delivery.sizes.push_back(d->bytes.size());
        });
    }
    ~WatchedSocket() { m_loop.unwatch(m_socket.fd()); }
    int port() const { return m_socket.localPort(); }
    const Delivery& delivery() const { return m_delivery; }

private:
    LoopScheduler& m_loop;
    UdpSocket m_socket;
    Delivery m_delivery;
};

TEST(LoopDatagrams, EveryDatagramIsReadAndTheLoopGoesQuiet) {
    const std::vector<std::string> datagrams{
        "",   std::string(1, '\0'),       std::string(4, '\0'),
        "HZ", std::string(65507, '\xFF'),  // the largest IPv4 datagram
    };
    for (int watched : {socket_event::kRead, socket_event::kRead | socket_event::kClose}) {
        for (const std::string& bytes : datagrams) {
            LoopScheduler loop(LoopScheduler::Time::Real);
            WatchedSocket socket(loop, watched);
            UdpSocket sender;
            ASSERT_TRUE(sender.open());
            ASSERT_TRUE(sender.sendTo(bytes.data(), bytes.size(), "127.0.0.1", socket.port()));
            const std::string what =
                std::to_string(bytes.size()) + " bytes, watched " + std::to_string(watched);
            ASSERT_TRUE(loop.runUntil([&] { return !socket.delivery().sizes.empty(); }, kWaitMs))
                << what << ": never read";
            EXPECT_EQ(socket.delivery().events, socket_event::kRead) << what;
            EXPECT_EQ(socket.delivery().sizes, std::vector<std::size_t>{bytes.size()}) << what;
            EXPECT_FALSE(loop.processEvents(0)) << what << ": the loop still has work";
        }
    }
}

TEST(LoopDatagrams, AnEmptyDatagramDoesNotHideTheNextOne) {
    LoopScheduler loop(LoopScheduler::Time::Real);
    WatchedSocket socket(loop, socket_event::kRead);
    UdpSocket sender;
    ASSERT_TRUE(sender.open());
    for (const std::string& bytes : {std::string(), std::string("HZ")})
        ASSERT_TRUE(sender.sendTo(bytes.data(), bytes.size(), "127.0.0.1", socket.port()));
    ASSERT_TRUE(loop.runUntil([&] { return socket.delivery().sizes.size() == 2; }, kWaitMs));
    EXPECT_EQ(socket.delivery().sizes, (std::vector<std::size_t>{0, 2}));
}

}  // namespace
}  // namespace ostrel
