#include "TcpClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <memory>

namespace ostrel {
namespace {

struct AddrInfoFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

// getaddrinfo's code, 0 on success.
int resolveIpv4(const char* host, const char* port, int flags, AddrInfoList& out) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    const int code = ::getaddrinfo(host, port, &hints, &list);
    out.reset(code == 0 ? list : nullptr);
    return code;
}

std::string dottedOf(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

// A port is a number from 1 to 65535, nothing else (no service name, no sign, no blank).
bool isPortNumber(const std::string& port) {
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

TransportError stepFailure(const char* step, int code) {
    return TransportError{code, step, std::strerror(code)};
}

}  // namespace

TcpClient::~TcpClient() {
    close();
}

bool TcpClient::connect(const std::string& host, const std::string& port, EventHandler handler,
                        TransportError& error) {
    close();
    if (!isPortNumber(port)) {
        error = TransportError{EAI_SERVICE, tcp_step::kResolve, ::gai_strerror(EAI_SERVICE)};
        return false;
    }
    AddrInfoList found;
    const int code = resolveIpv4(host.c_str(), port.c_str(), AI_NUMERICSERV, found);
    if (code != 0 || !found) {
        error = TransportError{code, tcp_step::kResolve, ::gai_strerror(code)};
        return false;
    }
    const addrinfo& first = *found;
    const int fd = ::socket(first.ai_family, first.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            first.ai_protocol);
    if (fd < 0) {
        m_error = errno;
        error = stepFailure(tcp_step::kSocket, m_error);
        return false;
    }
    // Urgent bytes are read with the others: left out of band, they would keep the socket
    // ready for a read that never takes them.
    const int inline_ = 1;
    (void)::setsockopt(fd, SOL_SOCKET, SO_OOBINLINE, &inline_, sizeof inline_);
    // A non-blocking connect either is done at once (loopback may be) or goes on in the
    // background; both end in a write event.
    if (::connect(fd, first.ai_addr, first.ai_addrlen) != 0 && errno != EINPROGRESS) {
        m_error = errno;
        ::close(fd);
        error = stepFailure(tcp_step::kConnect, m_error);
        return false;
    }
    sockaddr_in peer{};
    std::memcpy(&peer, first.ai_addr, sizeof peer);
    m_peerAddress = dottedOf(peer);
    m_peerPort = ntohs(peer.sin_port);
    m_fd = fd;
    m_error = 0;
    m_handler = std::move(handler);
    // Accept is a listening socket's event; a client never asks for it.
    watch(socket_event::kConnect | socket_event::kWrite | socket_event::kRead |
          socket_event::kOutOfBand | socket_event::kClose);
    return true;
}

void TcpClient::watch(int events) {
    m_scheduler.watch(m_fd, events, [this](int, int ready, int error) { dispatch(ready, error); });
}

void TcpClient::watchWritable() {
    if (m_fd < 0) return;
    watch(socket_event::kWrite | socket_event::kRead | socket_event::kOutOfBand |
          socket_event::kClose);
}

// The handler may close this client or connect it anew: it runs from a copy.
void TcpClient::dispatch(int events, int error) {
    const EventHandler handler = m_handler;
    if (handler) handler(events, error);
}

int TcpClient::connectResult(int eventError) const {
    if (eventError != 0) return eventError;
    if (m_fd < 0) return EBADF;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(m_fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) return 0;
    // Not connected: the socket's own error names why, unless it was read already.
    int cause = 0;
    socklen_t causeLength = sizeof cause;
    ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &cause, &causeLength);
    return cause != 0 ? cause : ENOTCONN;
}

long TcpClient::read(char* into, std::size_t capacity) {
    if (m_fd < 0) {
        m_error = EBADF;
        return -1;
    }
    for (;;) {
        const ssize_t got = ::recv(m_fd, into, capacity, 0);
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        m_error = errno;
        return -1;
    }
}

long TcpClient::write(std::string_view bytes) {
    if (m_fd < 0) {
        m_error = EBADF;
        return -1;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: a peer that is gone is an error to report, not a signal that ends us.
        const ssize_t n =
            ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_error = errno;
            return -1;
        } else {
            break;  // the socket's buffer is full
        }
    }
    return static_cast<long>(done);
}

void TcpClient::close() {
    if (m_fd < 0) return;
    m_scheduler.unwatch(m_fd);
    ::close(m_fd);
    m_fd = -1;
    m_handler = nullptr;
}

std::string firstIpv4AddressOf(const std::string& host) {
    if (host.empty()) return {};
    AddrInfoList found;
    if (resolveIpv4(host.c_str(), nullptr, 0, found) != 0 || !found) return {};
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    return dottedOf(address);
}

}  // namespace ostrel
