#pragma once
// One serial port as a Transport: exclusive open with the line settings, received chunks and
// the loss of the device delivered through the Scheduler's descriptor watch, synchronous
// writes, close. It knows nothing of the protocol.
//
// Threads: everything runs on the loop thread; there is no reader thread. When the device goes
// away (EIO, POLLHUP, POLLERR, a read of 0 bytes) the descriptor is closed at once, so a device
// that comes back gets the same node, and the listener hears onGone(). The port then still
// counts as open until close() is called.
#include "platform/Scheduler.h"
#include "platform/SerialLine.h"
#include "platform/Transport.h"

#include <cstddef>
#include <string>

namespace ostrel {

// Kept under its old name for the open error of a serial port.
using SerialOpenError = TransportError;

class SerialPort final : public Transport {
public:
    static constexpr std::size_t kReadChunkBytes = 10001;

    explicit SerialPort(Scheduler& scheduler) : m_scheduler(scheduler) {}
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the node read-write without becoming its controlling terminal, takes it
    // exclusively (TIOCEXCL and flock), sets raw 8-bit line settings without flow control,
    // DTR off and RTS on, discards pending input and output, and starts watching it.
    bool open(const TransportEndpoint& endpoint, TransportError& error) override;
    bool isOpen() const override { return m_open; }
    bool write(std::string_view bytes) override;
    void close() override;
    void setListener(TransportListener* listener) override { m_listener = listener; }

    const std::string& node() const { return m_node; }

private:
    void onReadable();
    void releaseDescriptor();

    Scheduler& m_scheduler;
    TransportListener* m_listener = nullptr;
    int m_fd = -1;
    bool m_open = false;
    std::string m_node;
    std::string m_buffer;
};

}  // namespace ostrel
