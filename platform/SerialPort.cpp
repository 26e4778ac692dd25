#include "SerialPort.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace ostrel {
namespace {

speed_t speedFor(unsigned baud) {
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return 0;
    }
}

tcflag_t dataBitsFlag(int bits) {
    switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

SerialOpenError failure(const char* step, int code) {
    return SerialOpenError{code, step, std::strerror(code)};
}

// Raw 8-bit line: no echo, no line editing, no translation, no flow control. Reads return as
// soon as one byte is there (the reader polls first, so a read never waits).
bool applyLine(int fd, const SerialLineSettings& line, SerialOpenError& error) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        error = failure("GetCommState()", errno);
        return false;
    }
    ::cfmakeraw(&tio);
    const speed_t speed = speedFor(line.baud);
    if (speed == 0) {
        error = failure("SetCommState()", EINVAL);
        return false;
    }
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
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
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        error = failure("SetCommState()", errno);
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

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(const std::string& node, const SerialLineSettings& line,
                      SerialOpenError& error) {
    close();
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
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = failure("OpenPort()", errno);
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return false;
    }
    if (!applyLine(fd, line, error)) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return false;
    }
    setModemLines(fd);
    ::tcflush(fd, TCIFLUSH);
    ::tcflush(fd, TCOFLUSH);
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        error = failure("OpenPort()", errno);
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_fdMutex);
        m_fd = fd;
    }
    m_node = node;
    m_open = true;
    return true;
}

void SerialPort::startReader(ChunkHandler onChunk, GoneHandler onGone) {
    if (!m_open || m_reader.joinable()) return;
    m_reader = std::thread(&SerialPort::readLoop, this, std::move(onChunk), std::move(onGone));
}

void SerialPort::readLoop(ChunkHandler onChunk, GoneHandler onGone) {
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_fdMutex);
        fd = m_fd;
    }
    std::string buffer(kReadChunkBytes, '\0');
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        const int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) return;  // close() asked us to stop
        bool gone = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        if (fds[0].revents & POLLIN) {
            // Keep reading while input is pending, one chunk of at most 10001 bytes a read.
            for (;;) {
                const ssize_t got = ::read(fd, buffer.data(), kReadChunkBytes);
                if (got > 0) {
                    onChunk(std::string(buffer.data(), static_cast<std::size_t>(got)));
                    int pending = 0;
                    if (::ioctl(fd, FIONREAD, &pending) == 0 && pending > 0) continue;
                    gone = false;  // data came; a hang-up shows again on the next poll
                    break;
                }
                if (got < 0 && (errno == EINTR || errno == EAGAIN)) break;
                gone = true;  // EIO or a read of 0 bytes: the device went away
                break;
            }
        }
        if (gone) break;
    }
    closeDescriptor();
    onGone();
}

void SerialPort::closeDescriptor() {
    std::lock_guard<std::mutex> lock(m_fdMutex);
    if (m_fd >= 0) {
        ::ioctl(m_fd, TIOCNXCL);
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

bool SerialPort::write(const void* data, std::size_t length) {
    std::lock_guard<std::mutex> lock(m_fdMutex);
    if (m_fd < 0) return false;
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(m_fd, p, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

void SerialPort::close() {
    if (m_stopFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_stopFd, &one, sizeof one);
    }
    if (m_reader.joinable()) m_reader.join();
    closeDescriptor();
    if (m_stopFd >= 0) {
        ::close(m_stopFd);
        m_stopFd = -1;
    }
    m_open = false;
}

}  // namespace ostrel
