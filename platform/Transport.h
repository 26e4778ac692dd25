#pragma once
// A byte link to one device: the serial port, the cloud relay link, or a fake in tests. The
// device link owns a Transport& and never sees a descriptor.
//
// Threads: every call and every notification happens on the loop thread. A transport watches
// its descriptor through the Scheduler; a received chunk, a hang-up or an I/O error arrives as
// a readiness event there, so no lock is needed anywhere above it.
//
// Life of a link: open() starts it and fails at once only for what it can tell at once (a
// missing node, a refused lock, bad line settings, an address that does not resolve). The
// listener then hears onConnected() once the link carries bytes, any number of onChunk(), and
// at most one onGone() with the reason. Each kind of link takes its own settings (the serial
// line settings belong to SerialPort) before open(); open() itself takes only the address.
#include <string>
#include <string_view>

namespace ostrel {

// The failing step of an open, named as the system reports it.
struct TransportError {
    int code = 0;         // errno
    std::string step;     // e.g. "OpenPort()", "GetCommState()", "SetCommState()"
    std::string message;  // the system's text for the code
};

// Why a link went away.
enum class GoneReason {
    // We close it. No transport announces this (close() notifies nothing); it names why the
    // device link closes a link on purpose (after "reset", a rejected password).
    ClosedByUs,
    ClosedByPeer,  // hang-up, unplug, the server closed the connection
    TimedOut,      // the peer did not answer in time (a connect that never completes)
    IoError,       // a read or write failed
};

struct TransportGone {
    GoneReason reason = GoneReason::ClosedByPeer;
    int errorCode = 0;  // errno when the system gave one, else 0
};

// Receives what the link delivers, on the loop thread; never from inside a Transport call.
class TransportListener {
public:
    virtual ~TransportListener() = default;
    // The link carries bytes now. Writes made between open() and this notice are kept and go
    // out in order; a link that is there at once (the serial port) announces it from the loop
    // right after open().
    virtual void onConnected() = 0;
    virtual void onChunk(std::string_view chunk) = 0;
    // The link went away by itself (the peer, a time-out, an I/O error). The transport has
    // released its descriptor already and drops what was not yet written; it still counts as
    // open until close() is called. A close() by us is never announced.
    virtual void onGone(const TransportGone& gone) = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Starts the link to the address (a device node, "host:port"), closing an open link first;
    // notifications go to the listener. False only for a failure known at once, with its step.
    virtual bool open(const std::string& address, TransportError& error) = 0;
    // True from a successful open until close(), also after the link went away.
    virtual bool isOpen() const = 0;
    // Never blocks: the bytes join the output, which goes out in order as fast as the peer
    // takes it. False when the link is not open or went away, or when the write failed at
    // once; a failure is then announced as onGone(IoError) from the loop.
    virtual bool write(std::string_view bytes) = 0;
    // Stops watching, hands on what the peer takes at once of any unsent output (without
    // waiting), releases and closes. No notification follows, not even one the loop had still
    // to deliver.
    virtual void close() = 0;
    virtual void setListener(TransportListener* listener) = 0;
};

}  // namespace ostrel
