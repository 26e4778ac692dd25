/*
 * Wraps one descriptor and turns its socket calls into true or false plus a stored error number.
 * open() has to come first: m_fd is -1 until then, and the system refuses options, binding and
 * sending on it with EBADF. Text addresses pass through socketAddress(), which puts them in
 * network order; receive() converts back to host order. Failed system calls go through fail(),
 * while close() and localPort() leave m_error alone.
 */
#include "UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace ostrel {
namespace {

bool socketAddress(const std::string& address, int port, sockaddr_in& out) {
    std::uint32_t host = 0;
    // The range check must precede the cast to 16 bits below, which would turn 65537 into port 1.
    // Port 0 passes, as bind() needs it.
    if (port < 0 || port > 65535 || !parseIpv4(address, host)) return false;
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<std::uint16_t>(port));
    out.sin_addr.s_addr = htonl(host);
    return true;
}

}  // namespace

bool parseIpv4(const std::string& text, std::uint32_t& hostOrder) {
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    hostOrder = ntohl(a.s_addr);
    return true;
}

UdpSocket::~UdpSocket() {
    close();
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : m_fd(other.m_fd), m_error(other.m_error) {
    // The source gives up the descriptor; otherwise both destructors would close the same number,
    // which may belong to another file by then.
    other.m_fd = -1;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // On self-assignment, close() would drop the very descriptor about to be taken over.
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

bool UdpSocket::fail() {
    // Call this directly after the failed system call, since a later call may overwrite errno.
    m_error = errno;
    return false;
}

bool UdpSocket::open() {
    // Reopening yields a fresh socket: options, binding and default destination of the old one are
    // gone and must be set again.
    close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return fail();
    m_error = 0;
    return true;
}

void UdpSocket::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool UdpSocket::setBroadcast(bool allowed) {
    const int on = allowed ? 1 : 0;
    if (::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) return fail();
    m_error = 0;
    return true;
}

bool UdpSocket::setReuseAddress(bool allowed) {
    const int on = allowed ? 1 : 0;
    if (::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return fail();
    m_error = 0;
    return true;
}

bool UdpSocket::setPacketInfo(bool wanted) {
    const int on = wanted ? 1 : 0;
    if (::setsockopt(m_fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0) return fail();
    m_error = 0;
    return true;
}

bool UdpSocket::bind(const std::string& address, int port) {
    sockaddr_in sa{};
    if (!socketAddress(address, port, sa)) {
        // No system call has failed here, so errno would be stale; the code is set by hand.
        m_error = EINVAL;
        return false;
    }
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) return fail();
    m_error = 0;
    return true;
}

bool UdpSocket::connect(const std::string& address, int port) {
    sockaddr_in sa{};
    if (!socketAddress(address, port, sa)) {
        m_error = EINVAL;
        return false;
    }
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) return fail();
    m_error = 0;
    return true;
}

int UdpSocket::localPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

bool UdpSocket::send(const void* data, std::size_t length) {
    const ssize_t n = ::send(m_fd, data, length, MSG_NOSIGNAL);
    if (n < 0) return fail();
    m_error = static_cast<std::size_t>(n) == length ? 0 : EMSGSIZE;
    return m_error == 0;
}

bool UdpSocket::sendTo(const void* data, std::size_t length, const std::string& address, int port) {
    sockaddr_in sa{};
    if (!socketAddress(address, port, sa)) {
        m_error = EINVAL;
        return false;
    }
    const ssize_t n = ::sendto(m_fd, data, length, MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (n < 0) return fail();
    m_error = static_cast<std::size_t>(n) == length ? 0 : EMSGSIZE;
    return m_error == 0;
}

std::optional<Datagram> UdpSocket::receive(std::size_t maxBytes) {
    Datagram d;
    d.bytes.resize(maxBytes);
    sockaddr_in from{};
    iovec data{d.bytes.data(), d.bytes.size()};
    // recvmsg writes cmsghdr structures into this buffer, so plain char alignment would not do.
    // The space fits one in_pktinfo record.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(m_fd, &message, 0);
    if (n < 0) {
        fail();
        return std::nullopt;
    }
    m_error = 0;
    // Shrinks the buffer to what arrived. An empty datagram is valid and returns a Datagram with
    // no bytes, not nullopt; one longer than maxBytes is cut and its rest is lost.
    d.bytes.resize(static_cast<std::size_t>(n));
    d.sourceAddress = ntohl(from.sin_addr.s_addr);
    d.sourcePort = ntohs(from.sin_port);
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO) continue;
        in_pktinfo info{};
        // Copied out because CMSG_DATA need not be aligned for in_pktinfo. Without
        // setPacketInfo(true) no such record comes and both fields stay 0.
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        d.interfaceIndex = info.ipi_ifindex;
        d.destinationAddress = ntohl(info.ipi_addr.s_addr);
    }
    return d;
}

}  // namespace ostrel
