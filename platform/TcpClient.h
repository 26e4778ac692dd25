#pragma once
// One non-blocking IPv4 TCP client socket: resolve a host and port, connect without waiting,
// readiness from the Scheduler's descriptor watch as the socket event codes (read, write,
// out-of-band, accept, connect, close), read, write, close. It knows nothing of what is sent.
//
// Threads: the loop thread only. Operations return false (or -1) on failure and keep the errno
// value in lastError(); nothing throws.
#include "platform/Scheduler.h"
#include "platform/Transport.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// The failing steps of a connect, named as the relay log names them.
namespace tcp_step {
inline constexpr const char* kResolve = "getaddrinfo() failed";
inline constexpr const char* kSocket = "socket() failed";
inline constexpr const char* kConnect = "connect() failed";
}  // namespace tcp_step

class TcpClient {
public:
    // events: the socket_event codes that occurred; error: 0 or the errno value the socket
    // carried with them (a failed connect reports its cause here).
    using EventHandler = std::function<void(int events, int error)>;

    explicit TcpClient(Scheduler& scheduler) : m_scheduler(scheduler) {}
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Closes an open socket, resolves host and port (a number 1..65535) to IPv4 stream addresses,
    // creates a non-blocking socket for the first and starts connecting it. The handler hears
    // the events of the socket from the loop: connect and write once the connect is done (or
    // failed, with the error), then read and close. False with the failing step (tcp_step),
    // its code (a getaddrinfo code for the resolve step, else errno) and text.
    bool connect(const std::string& host, const std::string& port, EventHandler handler,
                 TransportError& error);
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    int lastError() const { return m_error; }
    // The address and port connect() resolved ("127.0.0.1", 29199).
    const std::string& peerAddress() const { return m_peerAddress; }
    int peerPort() const { return m_peerPort; }

    // Whether the connect finished well, from the error an event carried: 0 when connected,
    // else the errno value of the failure.
    int connectResult(int eventError) const;
    // Asks for one more write event (after a write the socket did not take whole).
    void watchWritable();

    // The bytes waiting, at most capacity: the count; 0 when the peer closed; -1 on an error or
    // when nothing is waiting (lastError() EAGAIN).
    long read(char* into, std::size_t capacity);
    // What the socket takes now of bytes: the count (0 when it is full), or -1 on an error.
    long write(std::string_view bytes);
    // Stops watching and closes; nothing is announced.
    void close();

private:
    void watch(int events);
    void dispatch(int events, int error);

    Scheduler& m_scheduler;
    EventHandler m_handler;
    int m_fd = -1;
    int m_error = 0;
    std::string m_peerAddress;
    int m_peerPort = 0;
};

// The first IPv4 address of a host name as a dotted text; empty when it does not resolve.
std::string firstIpv4AddressOf(const std::string& host);

}  // namespace ostrel
