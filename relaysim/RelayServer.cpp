#include "relaysim/RelayServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace ostrel::relaysim {
namespace {

// Room for a fleet's sessions that all connect at once.
constexpr int kListenBacklog = SOMAXCONN;
constexpr std::size_t kReadBytes = 65536;

void makeNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

}  // namespace

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

RelayServer::~RelayServer() {
    for (const auto& client : m_clients) ::close(client->fd);
    if (m_listenFd >= 0) ::close(m_listenFd);
}

bool RelayServer::listen(const std::string& address, int port, std::string& error) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        error = "'" + address + "' is not an IPv4 address";
        return false;
    }
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (m_listenFd < 0 ||
        ::bind(m_listenFd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        ::listen(m_listenFd, kListenBacklog) != 0) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " +
                std::strerror(errno);
        return false;
    }
    makeNonBlocking(m_listenFd);
    return true;
}

std::string RelayServer::boundAddress() const {
    sockaddr_in where{};
    socklen_t size = sizeof where;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&where), &size);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &where.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(where.sin_port));
}

std::size_t RelayServer::pendingWrites() const {
    std::size_t n = 0;
    for (const auto& client : m_clients) n += client->queue.size();
    return n;
}

std::int64_t RelayServer::nextWriteAt(const Client& client) const {
    return std::max(client.nextWriteMs, client.queue.front().notBeforeMs);
}

int RelayServer::waitMs(int maxWaitMs, std::int64_t nowMs) const {
    std::int64_t until = nowMs + maxWaitMs;
    for (const auto& client : m_clients) {
        if (!client->queue.empty()) until = std::min(until, nextWriteAt(*client));
        if (const auto due = client->connection.nextDueMs()) until = std::min(until, *due);
    }
    return static_cast<int>(std::max<std::int64_t>(0, until - nowMs));
}

void RelayServer::runOnce(int maxWaitMs) {
    std::vector<pollfd> fds;
    fds.reserve(m_clients.size() + 1);
    fds.push_back({m_listenFd, POLLIN, 0});
    const std::int64_t before = m_clock();
    for (const auto& client : m_clients) {
        short events = POLLIN;
        if (!client->queue.empty() && nextWriteAt(*client) <= before) events |= POLLOUT;
        fds.push_back({client->fd, events, 0});
    }
    ::poll(fds.data(), fds.size(), waitMs(maxWaitMs, before));
    const std::int64_t now = m_clock();
    for (std::size_t i = 0; i < m_clients.size(); ++i) {
        Client& client = *m_clients[i];
        if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) readFrom(client, now);
        if (!client.gone) enqueue(client, client.connection.due(now), now);
        if (!client.gone) writeTo(client, now);
    }
    m_clients.erase(
        std::remove_if(m_clients.begin(), m_clients.end(), [](const auto& c) { return c->gone; }),
        m_clients.end());
    if (fds[0].revents & POLLIN) accept();
}

void RelayServer::accept() {
    while (true) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr*>(&peer), &size,
                                 SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        // Each write its own segment, so that split and separate frames show on the wire.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const std::uint32_t address = ntohl(peer.sin_addr.s_addr);
        auto client = std::make_unique<Client>(fd, address, m_world);
        client->nextWriteMs = m_clock();
        if (overSessionLimit(address)) {
            client->overLimit = true;
            client->connection.refuseSessions();
        }
        m_clients.push_back(std::move(client));
    }
}

// Only the connections being served count: one refused does not hold a place.
bool RelayServer::overSessionLimit(std::uint32_t peer) const {
    const int limit = m_world.setup().maxSessionsPerClient;
    if (limit <= 0) return false;
    const auto served = std::count_if(m_clients.begin(), m_clients.end(), [&](const auto& c) {
        return c->peer == peer && !c->overLimit && !c->gone;
    });
    return served >= limit;
}

void RelayServer::readFrom(Client& client, std::int64_t nowMs) {
    char buffer[kReadBytes];
    const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
        finish(client, RelayEnd::Close);
        return;
    }
    enqueue(client,
            client.connection.feed(std::string_view(buffer, static_cast<std::size_t>(n)), nowMs),
            nowMs + m_world.setup().answerDelayMs);
}

void RelayServer::enqueue(Client& client, RelayOutput output, std::int64_t notBeforeMs) {
    for (RelayWrite& write : output.writes)
        client.queue.push_back(
            {std::move(write.bytes), 0, write.pauseMs, notBeforeMs, RelayEnd::None});
    if (output.end != RelayEnd::None) client.queue.push_back({{}, 0, 0, notBeforeMs, output.end});
}

void RelayServer::writeTo(Client& client, std::int64_t nowMs) {
    while (!client.queue.empty() && nowMs >= nextWriteAt(client)) {
        Pending& front = client.queue.front();
        if (front.end != RelayEnd::None) {
            finish(client, front.end);
            return;
        }
        if (front.pauseMs > 0 && front.written == 0) {
            client.nextWriteMs = nowMs + front.pauseMs;
            front.pauseMs = 0;
            continue;
        }
        const ssize_t n = ::send(client.fd, front.bytes.data() + front.written,
                                 front.bytes.size() - front.written, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno != EAGAIN && errno != EINTR) finish(client, RelayEnd::Close);
            return;
        }
        front.written += static_cast<std::size_t>(n);
        if (front.written < front.bytes.size()) return;
        client.queue.pop_front();
    }
}

void RelayServer::finish(Client& client, RelayEnd end) {
    if (end == RelayEnd::Reset) {
        // A zero linger time makes close() send RST in place of the orderly FIN.
        const linger abort{1, 0};
        ::setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(client.fd);
    client.gone = true;
    client.queue.clear();
}

}  // namespace ostrel::relaysim
