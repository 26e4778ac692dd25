#pragma once
// The relay on a TCP socket: one RelayConnection per client, many clients at once, each client's
// writes in order with the pauses the fault switches ask for. Single-threaded, on poll().
#include "relaysim/RelayConnection.h"
#include "relaysim/RelayWorld.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::relaysim {

class RelayServer {
public:
    explicit RelayServer(RelayWorld& world) : m_world(world) {}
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

private:
    struct Pending {
        std::string bytes;
        std::size_t written = 0;
        int pauseMs = 0;
        RelayEnd end = RelayEnd::None;  // carried out once everything before it is written
    };
    struct Client {
        Client(int socket, RelayWorld& world) : fd(socket), connection(world) {}
        int fd;
        RelayConnection connection;
        std::deque<Pending> queue;
        std::int64_t nextWriteMs = 0;
        bool gone = false;
    };

    void accept();
    void readFrom(Client& client, std::int64_t nowMs);
    void enqueue(Client& client, RelayOutput output);
    void writeTo(Client& client, std::int64_t nowMs);
    void finish(Client& client, RelayEnd end);
    int waitMs(int maxWaitMs, std::int64_t nowMs) const;

    RelayWorld& m_world;
    int m_listenFd = -1;
    std::vector<std::unique_ptr<Client>> m_clients;
};

// Milliseconds of the steady clock.
std::int64_t steadyMs();

}  // namespace ostrel::relaysim
