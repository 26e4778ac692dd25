#include "SerialPort.h"

#include "platform/SerialBaud.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace ostrel {
namespace {

// How long a write waits for the driver to take more bytes before it counts as failed.
constexpr int kWriteWaitMs = 2000;

speed_t speedFor(unsigned baud) {
    switch (baud) {
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return 0;
    }
}

tcflag_t dataBitsFlag(int bits) {
    switch (bits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

TransportError failure(const char* step, int code) {
    return TransportError{code, step, std::strerror(code)};
}

// Raw 8-bit line: no echo, no line editing, no translation, no flow control. Reads return as
// soon as one byte is there (the loop reads only when the port is readable).
bool applyLine(int fd, const SerialLineSettings& line, TransportError& error) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        error = failure("GetCommState()", errno);
        return false;
    }
    ::cfmakeraw(&tio);
    if (line.baud == 0) {
        error = failure("SetCommState()", EINVAL);
        return false;
    }
    // A speed outside the table is set afterwards with the kernel's own settings.
    const speed_t speed = speedFor(line.baud);
    ::cfsetispeed(&tio, speed != 0 ? speed : B38400);
    ::cfsetospeed(&tio, speed != 0 ? speed : B38400);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= dataBitsFlag(line.dataBits) | CLOCAL | CREAD;
    if (line.parity == 1) tio.c_cflag |= PARENB | PARODD;
    if (line.parity == 2) tio.c_cflag |= PARENB;
    // termios knows one or two stop bits; one and a half is what the hardware makes of two
    // stop bits with five data bits.
    if (line.stopBits != 0) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0 || (speed == 0 && !setAnyBaud(fd, line.baud))) {
        error = failure("SetCommState()", errno != 0 ? errno : EINVAL);
        return false;
    }
    return true;
}

// DTR off, RTS on. Pseudo-terminals have no modem lines; that is not an error.
void setModemLines(int fd) {
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIC, &dtr);
    (void)::ioctl(fd, TIOCMBIS, &rts);
}

}  // namespace

SerialPort::~SerialPort() {
    close();
}

bool SerialPort::open(const TransportEndpoint& endpoint, TransportError& error) {
    close();
    const std::string& node = endpoint.address;
    const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = failure("OpenPort()", errno);
        return false;
    }
    if (::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = failure("OpenPort()", errno);
        ::close(fd);
        return false;
    }
    if (!applyLine(fd, endpoint.line, error)) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return false;
    }
    setModemLines(fd);
    ::tcflush(fd, TCIFLUSH);
    ::tcflush(fd, TCOFLUSH);
    m_fd = fd;
    m_node = node;
    m_open = true;
    // The descriptor stays non-blocking: reads happen only when the loop saw it readable, and
    // writes wait for room themselves.
    m_scheduler.watch(fd, socket_event::kRead | socket_event::kClose,
                      [this](int, int, int) { onReadable(); });
    return true;
}

// Reads while input is pending, one chunk of at most 10001 bytes a read, and hands each on.
// A read that did not fill the chunk took all there was: what arrives later makes the port
// readable again, so no question to the driver is needed between reads (one system call less
// per answer of the device). A hang-up, an I/O error or a read of 0 bytes means the device
// went away.
void SerialPort::onReadable() {
    if (m_fd < 0) return;
    m_buffer.resize(kReadChunkBytes);
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.data(), kReadChunkBytes);
        if (got > 0) {
            // The listener may close the port; stop reading then.
            if (m_listener)
                m_listener->onChunk(
                    std::string_view(m_buffer.data(), static_cast<std::size_t>(got)));
            if (m_fd < 0) return;
            if (static_cast<std::size_t>(got) == kReadChunkBytes) continue;
            return;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        break;
    }
    releaseDescriptor();
    if (m_listener) m_listener->onGone();
}

void SerialPort::releaseDescriptor() {
    if (m_fd < 0) return;
    m_scheduler.unwatch(m_fd);
    ::ioctl(m_fd, TIOCNXCL);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool SerialPort::write(std::string_view bytes) {
    if (m_fd < 0) return false;
    const char* p = bytes.data();
    std::size_t length = bytes.size();
    while (length > 0) {
        const ssize_t n = ::write(m_fd, p, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // The driver's buffer is full: wait until it takes more.
                pollfd out{m_fd, POLLOUT, 0};
                if (::poll(&out, 1, kWriteWaitMs) > 0 &&
                    !(out.revents & (POLLERR | POLLHUP | POLLNVAL)))
                    continue;
            }
            return false;
        }
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

void SerialPort::close() {
    releaseDescriptor();
    m_open = false;
}

}  // namespace ostrel
