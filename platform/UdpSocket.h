#pragma once
// A non-blocking IPv4 UDP socket: open, bind, allow broadcasting, set a default destination,
// send and receive datagrams with their source. Operations return false on failure and keep
// the errno value in lastError(); nothing throws.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

struct Datagram {
    std::string bytes;
    std::uint32_t sourceAddress = 0;  // host order, the most significant byte first
    int sourcePort = 0;
    // With packet information asked for: the interface it came in on (0 when unknown) and the
    // address it was sent to (a broadcast address, or one of ours).
    int interfaceIndex = 0;
    std::uint32_t destinationAddress = 0;
};

class UdpSocket {
public:
    // The most a datagram read can hold.
    static constexpr std::size_t kMaxDatagramBytes = 65535;

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;

    bool open();
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The errno value of the last failed operation (0 after a success).
    int lastError() const { return m_error; }

    // SO_BROADCAST: needed before anything may be sent to a broadcast address.
    bool setBroadcast(bool allowed);
    // SO_REUSEADDR: several sockets of one host may bind the same port.
    bool setReuseAddress(bool allowed);

    // IP_PKTINFO: received datagrams tell their interface and destination address.
    bool setPacketInfo(bool wanted);

    // address: a dotted IPv4 address ("0.0.0.0" for every local address); port 0 lets the
    // system choose. A text that is not a dotted address fails with EINVAL.
    bool bind(const std::string& address, int port);
    // The default destination of send().
    bool connect(const std::string& address, int port);
    // The port bound (after bind, or after the first send), 0 when unknown.
    int localPort() const;

    // One datagram to the default destination; false also when it went out short.
    bool send(const void* data, std::size_t length);
    bool sendTo(const void* data, std::size_t length, const std::string& address, int port);

    // The next waiting datagram (at most maxBytes of it); nullopt when none waits (lastError
    // EAGAIN) or on an error.
    std::optional<Datagram> receive(std::size_t maxBytes = kMaxDatagramBytes);

private:
    bool fail();

    int m_fd = -1;
    int m_error = 0;
};

// A dotted IPv4 text to a host-order value; false when the text is not one.
bool parseIpv4(const std::string& text, std::uint32_t& hostOrder);

}  // namespace ostrel
