#pragma once
// The relay on a TCP socket: one RelayConnection per client, many clients at once, each client's
// writes in order with the pauses the fault switches ask for and the answer delay of the setup
// (a time on each write, so one client's wait holds no other). Single-threaded, on poll().
// Past the setup's number of connections per client address, a new connection is served as
// one over the limit (RelayConnection::refuseSessions) until one of the others has closed.
#include "relaysim/RelayConnection.h"
#include "relaysim/RelayWorld.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::relaysim {

// Milliseconds of the steady clock.
std::int64_t steadyMs();

class RelayServer {
public:
    using Clock = std::function<std::int64_t()>;

    // clock: the time the answers are planned by (a test passes its own).
    explicit RelayServer(RelayWorld& world, Clock clock = steadyMs)
        : m_world(world), m_clock(std::move(clock)) {}
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds and listens (port 0: the system chooses). False with a message when it cannot.
    bool listen(const std::string& address, int port, std::string& error);
    // "ADDR:PORT" as bound.
    std::string boundAddress() const;

    // Waits up to maxWaitMs for something to do, then does it.
    void runOnce(int maxWaitMs);
    std::size_t clientCount() const { return m_clients.size(); }
    // Writes waiting for their time (or for room in the socket), over all clients.
    std::size_t pendingWrites() const;

private:
    struct Pending {
        std::string bytes;
        std::size_t written = 0;
        int pauseMs = 0;
        std::int64_t notBeforeMs = 0;   // the answer delay: not written before then
        RelayEnd end = RelayEnd::None;  // carried out once everything before it is written
    };
    struct Client {
        Client(int socket, std::uint32_t address, RelayWorld& world)
            : fd(socket), peer(address), connection(world) {}
        int fd;
        std::uint32_t peer;  // the client's IPv4 address
        RelayConnection connection;
        std::deque<Pending> queue;
        std::int64_t nextWriteMs = 0;
        bool overLimit = false;
        bool gone = false;
    };

    void accept();
    bool overSessionLimit(std::uint32_t peer) const;
    void readFrom(Client& client, std::int64_t nowMs);
    void enqueue(Client& client, RelayOutput output, std::int64_t notBeforeMs);
    std::int64_t nextWriteAt(const Client& client) const;
    void writeTo(Client& client, std::int64_t nowMs);
    void finish(Client& client, RelayEnd end);
    int waitMs(int maxWaitMs, std::int64_t nowMs) const;

    RelayWorld& m_world;
    Clock m_clock;
    int m_listenFd = -1;
    std::vector<std::unique_ptr<Client>> m_clients;
};

}  // namespace ostrel::relaysim
