#include "SerialPort.h"

#include "platform/SerialBaud.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace ostrel {
namespace {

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

bool SerialPort::open(const std::string& node, TransportError& error) {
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
    if (!applyLine(fd, m_line, error)) {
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
    // what the driver does not take at once waits until the loop sees it writable.
    watchDescriptor(false);
    announceLater(true);
    return true;
}

void SerialPort::watchDescriptor(bool untilWritable) {
    const int events =
        socket_event::kRead | socket_event::kClose | (untilWritable ? socket_event::kWrite : 0);
    m_scheduler.watch(m_fd, events, [this](int, int ready, int) { onReady(ready); });
}

void SerialPort::onReady(int events) {
    if (events & socket_event::kWrite) onWritable();
    if (m_fd >= 0 && (events & (socket_event::kRead | socket_event::kClose))) onReadable();
}

// Reads while input is pending, one chunk of at most 10001 bytes a read, and hands each on.
// A read that did not fill the chunk took all there was: what arrives later makes the port
// readable again, so no question to the driver is needed between reads (one system call less
// per answer of the device). A hang-up or a read of 0 bytes means the device went away (a
// terminal whose other side is gone answers EIO); any other error is an I/O error.
void SerialPort::onReadable() {
    if (m_fd < 0) return;
    m_buffer.resize(kReadChunkBytes);
    int error = 0;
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
        if (got < 0) error = errno;
        break;
    }
    const bool hungUp = error == 0 || error == EIO;
    gone(TransportGone{hungUp ? GoneReason::ClosedByPeer : GoneReason::IoError, error});
}

void SerialPort::gone(TransportGone why) {
    releaseDescriptor();
    dropOutput();
    if (m_listener) m_listener->onGone(why);
}

void SerialPort::releaseDescriptor() {
    if (m_fd < 0) return;
    m_scheduler.unwatch(m_fd);
    ::ioctl(m_fd, TIOCNXCL);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

long SerialPort::writeSome(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return -1;
        } else {
            break;  // the driver's buffer is full
        }
    }
    return static_cast<long>(done);
}

// Nothing waiting: the bytes go straight to the driver, without a copy. Something waiting:
// they queue behind it, so the order stays the order of the calls.
bool SerialPort::write(std::string_view bytes) {
    if (m_fd < 0) return false;
    if (unsentBytes() > 0) {
        m_out.append(bytes);
        return true;
    }
    const long taken = writeSome(bytes);
    if (taken < 0) {
        failWrite(errno);
        return false;
    }
    if (static_cast<std::size_t>(taken) < bytes.size()) {
        m_out.assign(bytes.substr(static_cast<std::size_t>(taken)));
        m_outFrom = 0;
        watchDescriptor(true);
    }
    return true;
}

// The loop reports a writable port once per watch: watch again while bytes remain. The bytes
// taken stay in the buffer until it is empty (or half of it is spent), so a long output is
// not moved forward at every step.
void SerialPort::onWritable() {
    if (m_fd < 0 || unsentBytes() == 0) return;
    const long taken = writeSome(std::string_view(m_out).substr(m_outFrom));
    if (taken < 0) {
        failWrite(errno);
        return;
    }
    m_outFrom += static_cast<std::size_t>(taken);
    if (unsentBytes() == 0) {
        dropOutput();
        return;
    }
    if (m_outFrom > m_out.size() / 2) {
        m_out.erase(0, m_outFrom);
        m_outFrom = 0;
    }
    watchDescriptor(true);
}

void SerialPort::dropOutput() {
    m_out.clear();
    m_outFrom = 0;
}

void SerialPort::failWrite(int error) {
    releaseDescriptor();
    dropOutput();
    announceLater(false, TransportGone{GoneReason::IoError, error});
}

// Notices go through the loop, so no listener hears one from inside open() or write(); one
// meant for a link closed meanwhile is dropped.
void SerialPort::announceLater(bool connected, TransportGone why) {
    m_scheduler.post(
        [this, alive = std::weak_ptr<bool>(m_alive), number = m_linkNumber, connected, why] {
            if (!alive.lock() || number != m_linkNumber || !m_listener) return;
            if (connected)
                m_listener->onConnected();
            else
                m_listener->onGone(why);
        });
}

void SerialPort::close() {
    // What the driver takes now of the output not yet sent.
    if (m_fd >= 0 && unsentBytes() > 0) (void)writeSome(std::string_view(m_out).substr(m_outFrom));
    dropOutput();
    releaseDescriptor();
    m_open = false;
    ++m_linkNumber;
}

}  // namespace ostrel
