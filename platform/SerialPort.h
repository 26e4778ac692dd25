#pragma once
// One serial port: exclusive open with the line settings, a reader thread that hands every
// received chunk to a callback, synchronous writes, close. It knows nothing of the protocol.
//
// Threads: open, write and close are called on one thread (the loop thread). The reader thread
// only reads; when the device goes away (EIO, POLLHUP, POLLERR, a read of 0 bytes) it closes the
// descriptor at once, so a device that comes back gets the same node, and calls the gone
// callback. The port then still counts as open until close() is called.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ostrel {

struct SerialLineSettings {
    unsigned baud = 9600;
    int dataBits = 8;
    int parity = 0;    // 0 none, 1 odd, 2 even
    int stopBits = 0;  // 0 one, 1 one and a half, 2 two
};

// The failing step of an open, named as the system reports it.
struct SerialOpenError {
    int code = 0;         // errno
    std::string step;     // "OpenPort()", "GetCommState()" or "SetCommState()"
    std::string message;  // the system's text for the code
};

class SerialPort {
public:
    static constexpr std::size_t kReadChunkBytes = 10001;
    using ChunkHandler = std::function<void(std::string chunk)>;
    using GoneHandler = std::function<void()>;

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the node read-write without becoming its controlling terminal, takes it
    // exclusively (TIOCEXCL and flock), sets raw 8-bit line settings without flow control,
    // DTR off and RTS on, and discards pending input and output. Closes an open port first.
    bool open(const std::string& node, const SerialLineSettings& line, SerialOpenError& error);
    // Starts the reader thread. Handlers run on the reader thread.
    void startReader(ChunkHandler onChunk, GoneHandler onGone);
    // Writes all bytes and returns when they are written; false on failure or when closed.
    bool write(const void* data, std::size_t length);
    // Stops the reader, releases the node and closes it.
    void close();

    // True from a successful open until close(), also after the device went away.
    bool isOpen() const { return m_open; }
    const std::string& node() const { return m_node; }

private:
    void readLoop(ChunkHandler onChunk, GoneHandler onGone);
    void closeDescriptor();

    std::mutex m_fdMutex;  // guards m_fd between writers and the reader's close on unplug
    int m_fd = -1;
    int m_stopFd = -1;
    bool m_open = false;
    std::string m_node;
    std::thread m_reader;
};

}  // namespace ostrel
