#include "RelayLink.h"

#include "cloud/relay/RelayFrames.h"

#include <netdb.h>
#include <cerrno>

namespace ostrel {
namespace {

constexpr const char* kCloseLine = "Close";
constexpr const char* kServerCloseLine = "Close (Server)";
constexpr const char* kTimeoutCloseLine = "Close (Timeout)";
constexpr const char* kReceiveStep = "recv() failed";
constexpr const char* kSendStep = "send() failed";

// A reset or a broken pipe is the server ending the connection, like an orderly close.
bool isPeerGone(int error) {
    return error == ECONNRESET || error == EPIPE || error == ECONNABORTED;
}

// "host:port" split at its last colon; false when either part is missing.
bool splitAddress(const std::string& address, std::string& host, std::string& port) {
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) return false;
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    return true;
}

std::string writeHeader(std::string_view tag, std::size_t bytes) {
    const std::string count = "(" + std::to_string(bytes) + " bytes) -";
    return tag.empty() ? "Write " + count : "Write " + std::string(tag) + " " + count;
}

}  // namespace

RelayLink::RelayLink(Scheduler& scheduler, DebugLog* log)
    : m_scheduler(scheduler),
      m_log(log),
      m_socket(scheduler),
      m_frames(scheduler,
               [this](std::string_view payload) {
                   if (m_listener) m_listener->onChunk(payload);
               }),
      m_connectTimeout(scheduler, timer::kRelayConnectTimeout, [this] { onConnectTimeout(); }) {}

RelayLink::~RelayLink() {
    close();
}

bool RelayLink::open(const std::string& address, TransportError& error) {
    close();
    std::string host;
    std::string port;
    if (!splitAddress(address, host, port)) {
        error = TransportError{EAI_NONAME, tcp_step::kResolve, ::gai_strerror(EAI_NONAME)};
        m_log.failure(error.step, error.code);
        return false;
    }
    const unsigned number = m_linkNumber;
    const auto onEvent = [this, number](int events, int eventError) {
        if (number == m_linkNumber) onSocket(events, eventError);
    };
    if (!m_socket.connect(host, port, onEvent, error)) {
        m_log.failure(error.step, error.code);
        return false;
    }
    m_open = true;
    m_connected = false;
    m_connectTimeout.start(m_connectTimeoutMs);
    m_log.line("Create -> " + m_socket.peerAddress() + ":" + std::to_string(m_socket.peerPort()) +
               " (TCP)");
    return true;
}

void RelayLink::onSocket(int events, int error) {
    m_log.socketEvents(events);
    if (!m_connected) {
        // A connect ends in a write event; a failed one may also bring a close.
        if (!(events & (socket_event::kConnect | socket_event::kWrite | socket_event::kClose)))
            return;
        onConnectDone(error);
        if (!m_connected || !m_socket.isOpen()) return;
        events &= ~socket_event::kWrite;  // the output went out already
    }
    if (events & socket_event::kWrite) {
        const int failed = flushOutput();
        if (failed != 0) {
            fail(kSendStep, failed);
            return;
        }
    }
    if (m_socket.isOpen() && (events & (socket_event::kRead | socket_event::kClose)))
        readAll(events & socket_event::kClose, error);
}

void RelayLink::onConnectDone(int error) {
    m_connectTimeout.stop();
    const int result = m_socket.connectResult(error);
    if (result != 0) {
        m_log.failure(tcp_step::kConnect, result);
        gone(GoneReason::IoError, result, kCloseLine);
        return;
    }
    m_connected = true;
    const int failed = flushOutput();
    if (failed != 0) {
        fail(kSendStep, failed);
        return;
    }
    if (m_listener) m_listener->onConnected();
}

void RelayLink::onConnectTimeout() {
    gone(GoneReason::TimedOut, ETIMEDOUT, kTimeoutCloseLine);
}

// Reads while a read fills the buffer; a shorter read took all there was, and what comes later
// (more bytes, or the server's close) makes the socket readable again.
void RelayLink::readAll(bool closeReported, int error) {
    m_readBuffer.resize(kReadBytes);
    const unsigned number = m_linkNumber;
    for (;;) {
        const long got = m_socket.read(m_readBuffer.data(), kReadBytes);
        if (got > 0) {
            const std::string_view block(m_readBuffer.data(), static_cast<std::size_t>(got));
            m_log.data("Read " + std::to_string(got) + " bytes -", block);
            m_frames.feed(block);
            // The listener may have closed the link meanwhile.
            if (number != m_linkNumber || !m_socket.isOpen()) return;
            if (static_cast<std::size_t>(got) == kReadBytes) continue;
            return;
        }
        if (got == 0) {
            gone(GoneReason::ClosedByPeer, 0, kServerCloseLine);
            return;
        }
        const int failed = m_socket.lastError();
        if (failed == EAGAIN || failed == EWOULDBLOCK) {
            // Hung up with nothing left to read: the error came with the event.
            if (closeReported) gone(GoneReason::ClosedByPeer, error, kServerCloseLine);
            return;
        }
        fail(kReceiveStep, failed);
        return;
    }
}

bool RelayLink::writeFrame(std::string_view payload, std::string_view tag) {
    if (!m_open || !m_socket.isOpen()) return false;
    if (payload.size() > relay_frame::kMaxOutgoingPayloadBytes) return false;
    const bool waiting = unsentBytes() > 0;
    const std::size_t start = m_out.size();
    relay_frame::appendFrame(payload, m_out);
    const std::string_view frame = std::string_view(m_out).substr(start);
    if (m_log.isOn()) m_log.data(writeHeader(tag, frame.size()), frame);
    // Before the connection, and behind bytes still waiting, the frame waits its turn.
    if (!m_connected || waiting) return true;
    const int failed = flushOutput();
    if (failed == 0) return true;
    m_log.failure(kSendStep, failed);
    goneLater(failed);
    return false;
}

// 0, or the errno value of a failed send. What the socket does not take now waits for the next
// write event.
int RelayLink::flushOutput() {
    if (!m_socket.isOpen() || unsentBytes() == 0) return 0;
    const long taken = m_socket.write(std::string_view(m_out).substr(m_outFrom));
    if (taken < 0) return m_socket.lastError();
    m_outFrom += static_cast<std::size_t>(taken);
    if (unsentBytes() == 0) {
        dropOutput();
        return 0;
    }
    // The bytes taken stay until half the buffer is spent, so a long output is not moved
    // forward at every step.
    if (m_outFrom > m_out.size() / 2) {
        m_out.erase(0, m_outFrom);
        m_outFrom = 0;
    }
    m_socket.watchWritable();
    return 0;
}

void RelayLink::dropOutput() {
    m_out.clear();
    m_outFrom = 0;
}

void RelayLink::release(const char* closeLine) {
    m_connectTimeout.stop();
    m_frames.reset();
    m_socket.close();
    dropOutput();
    m_connected = false;
    m_log.line(closeLine);
}

void RelayLink::gone(GoneReason reason, int errorCode, const char* closeLine) {
    release(closeLine);
    if (m_listener) m_listener->onGone(TransportGone{reason, errorCode});
}

void RelayLink::fail(const char* step, int errorCode) {
    m_log.failure(step, errorCode);
    if (isPeerGone(errorCode))
        gone(GoneReason::ClosedByPeer, errorCode, kServerCloseLine);
    else
        gone(GoneReason::IoError, errorCode, kCloseLine);
}

void RelayLink::goneLater(int errorCode) {
    const bool peerGone = isPeerGone(errorCode);
    release(peerGone ? kServerCloseLine : kCloseLine);
    const TransportGone why{peerGone ? GoneReason::ClosedByPeer : GoneReason::IoError, errorCode};
    m_scheduler.post([this, alive = std::weak_ptr<bool>(m_alive), number = m_linkNumber, why] {
        if (!alive.lock() || number != m_linkNumber || !m_listener) return;
        m_listener->onGone(why);
    });
}

void RelayLink::close() {
    if (m_socket.isOpen()) {
        // What the socket takes now of the output not yet sent.
        if (m_connected) (void)flushOutput();
        release(kCloseLine);
    }
    m_open = false;
    ++m_linkNumber;
}

}  // namespace ostrel
