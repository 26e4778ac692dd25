#pragma once
// One serial port as a Transport: exclusive open with the line settings, received chunks and
// the loss of the device delivered through the Scheduler's descriptor watch, buffered writes
// that never wait, close. It knows nothing of the protocol.
//
// Threads: everything runs on the loop thread; there is no reader thread. When the device goes
// away (EIO, POLLHUP, POLLERR, a read of 0 bytes, a failed write) the descriptor is closed at
// once, so a device that comes back gets the same node, and the listener hears onGone() with
// the reason. The port then still counts as open until close() is called.
#include "platform/Scheduler.h"
#include "platform/SerialLine.h"
#include "platform/Transport.h"

#include <cstddef>
#include <memory>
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

    // The line settings the next open applies (9600 baud, 8 data bits, no parity, one stop
    // bit until set).
    void setLineSettings(const SerialLineSettings& line) { m_line = line; }
    const SerialLineSettings& lineSettings() const { return m_line; }

    // Opens the node read-write without becoming its controlling terminal, takes it
    // exclusively (TIOCEXCL and flock), sets the raw 8-bit line settings without flow control,
    // DTR off and RTS on, discards pending input and output, and starts watching it. The port
    // is there at once: the connected notice follows from the loop.
    bool open(const std::string& node, TransportError& error) override;
    bool isOpen() const override { return m_open; }
    // Hands the driver what it takes now; the rest waits in the output buffer and goes out,
    // in order, when the loop sees the port writable.
    bool write(std::string_view bytes) override;
    void close() override;
    void setListener(TransportListener* listener) override { m_listener = listener; }

    const std::string& node() const { return m_node; }
    // Bytes written that the driver has not taken yet.
    std::size_t unsentBytes() const { return m_out.size() - m_outFrom; }

private:
    void onReady(int events);
    void onReadable();
    void onWritable();
    // Writes from the front of bytes what the driver takes now; the count, or -1 with errno.
    long writeSome(std::string_view bytes);
    void watchDescriptor(bool untilWritable);
    void releaseDescriptor();
    // A write failed: the descriptor goes at once, the listener hears it from the loop.
    void failWrite(int error);
    void dropOutput();
    void announceLater(bool connected, TransportGone why = {});
    // The device went away: the descriptor goes, the listener hears why.
    void gone(TransportGone why);

    Scheduler& m_scheduler;
    TransportListener* m_listener = nullptr;
    SerialLineSettings m_line;
    int m_fd = -1;
    bool m_open = false;
    // Counts opens and closes: a notice posted for an earlier link is dropped.
    unsigned m_linkNumber = 0;
    std::string m_node;
    std::string m_buffer;
    std::string m_out;  // written; from m_outFrom on not yet taken by the driver
    std::size_t m_outFrom = 0;
    // A notice posted by a port that no longer exists is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace ostrel
