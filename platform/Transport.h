#pragma once
// A byte link to one device: the serial port, the cloud relay link, or a fake in tests. The
// device link owns a Transport& and never sees a descriptor.
//
// Threads: every call and every notification happens on the loop thread. A transport watches
// its descriptor through the Scheduler; a received chunk, a hang-up or an I/O error arrives as
// a readiness event there, so no lock is needed anywhere above it.
#include "platform/SerialLine.h"

#include <string>
#include <string_view>

namespace ostrel {

// Where to open: a device node (serial) or "host:port" (relay), with the serial line settings
// (ignored by links that have no line).
struct TransportEndpoint {
    std::string address;
    SerialLineSettings line;
};

// The failing step of an open, named as the system reports it.
struct TransportError {
    int code = 0;         // errno
    std::string step;     // e.g. "OpenPort()", "GetCommState()", "SetCommState()"
    std::string message;  // the system's text for the code
};

// Receives what the link delivers, on the loop thread.
class TransportListener {
public:
    virtual ~TransportListener() = default;
    virtual void onChunk(std::string_view chunk) = 0;
    // The peer went away (unplugged, hung up, I/O error). The transport has released its
    // descriptor already; it still counts as open until close() is called.
    virtual void onGone() = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Opens the endpoint (closing an open link first); notifications go to the listener.
    virtual bool open(const TransportEndpoint& endpoint, TransportError& error) = 0;
    // True from a successful open until close(), also after the peer went away.
    virtual bool isOpen() const = 0;
    // Writes all bytes before returning; false on failure or when closed.
    virtual bool write(std::string_view bytes) = 0;
    // Stops watching, releases and closes. No notification follows.
    virtual void close() = 0;
    virtual void setListener(TransportListener* listener) = 0;
};

}  // namespace ostrel
