#pragma once
// The TCP link to the cloud relay: a RelayChannel over one non-blocking client socket. open()
// resolves "host:port" and starts the connect; the connect time-out (timer 105) ends a connect
// that does not finish. Frames go out with their length in front, in the order written, also
// when written before the connection is there or when the socket takes only part of one; the
// received stream is cut back into frames (FrameReassembler) and each payload reaches the
// listener as one chunk. Every step is logged in the ipdebug log.
//
// Threads: the loop thread only. Notices come from the loop, never from inside a call.
#include "cloud/relay/FrameReassembler.h"
#include "cloud/relay/RelayChannel.h"
#include "cloud/relay/RelayLog.h"
#include "platform/OwnedTimer.h"
#include "platform/Scheduler.h"
#include "platform/TcpClient.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ostrel {

class DebugLog;

class RelayLink final : public RelayChannel {
public:
    static constexpr int kDefaultConnectTimeoutMs = 5000;
    // The most one read takes from the socket.
    static constexpr std::size_t kReadBytes = 65535;

    // log may be null.
    RelayLink(Scheduler& scheduler, DebugLog* log);
    ~RelayLink() override;
    RelayLink(const RelayLink&) = delete;
    RelayLink& operator=(const RelayLink&) = delete;

    // address: "host:port". Fails at once, with the failing step logged, when it does not
    // resolve, or the socket cannot be made or the connect not started.
    bool open(const std::string& address, TransportError& error) override;
    bool isOpen() const override { return m_open; }
    // One untagged frame.
    bool write(std::string_view payload) override { return writeFrame(payload, {}); }
    // False when the link is not open or went away, or the payload is longer than 9997 bytes.
    bool writeFrame(std::string_view payload, std::string_view tag) override;
    // Logged "Client Close" when a socket was open; nothing is announced.
    void close() override;
    void setListener(TransportListener* listener) override { m_listener = listener; }
    void setConnectTimeoutMs(int ms) override { m_connectTimeoutMs = ms; }

    // Connected: the socket was seen writable after the connect.
    bool isConnected() const { return m_connected; }
    // Frame bytes written that the socket has not taken yet.
    std::size_t unsentBytes() const { return m_out.size() - m_outFrom; }
    // Bytes of an incomplete received frame kept for its rest.
    std::size_t pendingFrameBytes() const { return m_frames.pendingBytes(); }

private:
    void onSocket(int events, int error);
    void onConnectDone(int error);
    void onConnectTimeout();
    // closeReported: the event said the peer hung up; error: the error it carried.
    void readAll(bool closeReported, int error);
    // Hands the socket what it takes of the output: 0, or the errno value of a failed send.
    int flushOutput();
    void dropOutput();
    // Stops the timers, forgets pending input and output, closes the socket, logs the line.
    void release(const char* closeLine);
    // The socket went away by itself: released, logged, the listener hears why. The link
    // still counts as open until close().
    void gone(GoneReason reason, int errorCode, const char* closeLine);
    // A send or receive failed in an event: logged with its step, then gone.
    void fail(const char* step, int errorCode);
    // A send failed inside a call: released now, the listener hears it from the loop.
    void goneLater(int errorCode);

    Scheduler& m_scheduler;
    RelayLog m_log;
    TransportListener* m_listener = nullptr;
    TcpClient m_socket;
    FrameReassembler m_frames;
    OwnedTimer m_connectTimeout;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    bool m_open = false;
    bool m_connected = false;
    // Counts opens and closes: a notice meant for an earlier link is dropped.
    unsigned m_linkNumber = 0;
    std::string m_readBuffer;
    std::string m_out;  // frames written; from m_outFrom on not yet taken by the socket
    std::size_t m_outFrom = 0;
    // A notice posted by a link that no longer exists is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace ostrel
