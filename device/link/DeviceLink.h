#pragma once
// The device link: drives a Transport (the serial port, or a fake in tests), owns the link
// state, the reply buffer, the command sender, the sequencer and the reply parsers, and
// dispatches every received chunk to the parser of the main version.
//
// Threads: everything runs on the loop thread; the transport delivers chunks and the loss of
// the device there. While a reply handler waits in a modal Shell call (the loop may run
// meanwhile), chunks that arrive are queued and handled after it returns, so a handler is
// never re-entered.
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "device/link/CommandSender.h"
#include "device/link/DeviceIdentity.h"
#include "device/link/Features.h"
#include "device/link/JobSequencer.h"
#include "device/link/KeyValueMask.h"
#include "device/link/LinkContext.h"
#include "device/link/LinkState.h"
#include "device/link/ReplyBuffer.h"
#include "device/link/ReplyHandlers.h"
#include "device/link/ReplyParserV1.h"
#include "device/link/ReplyParserV2.h"
#include "device/link/VersionDetector.h"
#include "platform/Scheduler.h"
#include "platform/SerialLine.h"
#include "platform/Transport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace ostrel {

// Why the link asks to be disconnected: what its transport reported when the link went away,
// or ClosedByUs after "reset" or a rejected password.
struct DisconnectRequest {
    TransportGone gone{GoneReason::ClosedByUs, 0};

    // A failed read or write, or a peer that stopped answering: the job under way cannot end
    // by itself.
    bool linkFailed() const {
        return gone.reason == GoneReason::IoError || gone.reason == GoneReason::TimedOut;
    }
    // The system's text for the error ("timed out" for a peer that stopped answering).
    std::string detail() const;
};

class DeviceLink final : private TransportListener {
public:
    DeviceLink(Scheduler& scheduler, Shell& shell, const Settings& settings, DebugLog* log,
               FeatureSet& features, Transport& transport);
    ~DeviceLink() override;
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    static constexpr const char* kLinkFailedText =
        "The link to the device failed; the job did not finish.";

    // Hands the [SERIAL] line settings to the link before each open; set by the composition
    // root, which knows which kind of link it made (links without a line need none).
    using LineSetup = std::function<void(const SerialLineSettings&)>;
    void setLineSetup(LineSetup setup) { m_lineSetup = std::move(setup); }

    // Whether openPort shows its failure in a message box or leaves it to the caller, who
    // finds it in lastOpenError().
    enum class OpenFailure { Shown, Returned };
    // OpenPort: the port of [SERIAL] Port with the [SERIAL] line settings. A failure is shown
    // in a message box titled "%lu - %s" with the failing step (unless it is returned).
    bool openPort(OpenFailure failure = OpenFailure::Shown);
    const TransportError& lastOpenError() const { return m_openError; }
    // The message box of a failed open.
    void showOpenFailure(const TransportError& error);
    // ClosePort: closes the port and drops commands still waiting.
    void closePort();
    bool isPortOpen() const { return m_transport->isOpen(); }
    // The transport has announced the open link carries bytes (the serial port does so right
    // after the open; commands sent before that are kept in order).
    bool isConnected() const { return m_connected; }
    // For one session: open this node as port `number` instead of what [SERIAL] says (the
    // command line's --port); an empty node goes back to the settings.
    void usePortForSession(int number, std::string node);
    // The node openPort opens: the session's, else the one [SERIAL] Port leads to.
    std::string nodeToOpen() const;
    int portToOpen() const;
    int openPortNumber() const { return m_portNumber; }

    // Receive dispatch by the main version (also used by tests and the fuzz harness).
    void receive(const std::string& chunk);
    // While a front end shows a modal dialog that no reply handler raised, replies wait:
    // chunks are queued and handled, in order, once the last hold is released.
    void holdReplies();
    void releaseReplies();

    // A line typed on the console: sent as it is and not echoed a second time.
    void sendTypedLine(const std::string& line);

    // Called (on the loop thread, outside any reply handler) when the device went away, when
    // "reset" was sent, or when a second-generation device rejected the password; while it
    // runs, disconnectRequest() says why.
    void setDisconnectRequest(std::function<void()> request) {
        m_disconnectRequest = std::move(request);
    }
    const DisconnectRequest& disconnectRequest() const { return m_request; }

    LinkState& state() { return m_state; }
    const LinkState& state() const { return m_state; }
    DeviceIdentity& identity() { return m_identity; }
    ReplyBuffer& replyBuffer() { return m_buffer; }
    CommandSender& sender() { return m_sender; }
    JobSequencer& sequencer() { return m_sequencer; }
    ReplyHandlers& handlers() { return m_handlers; }
    LinkContext& context() { return m_ctx; }
    Scheduler& scheduler() { return m_ctx.scheduler; }
    Shell& shell() { return m_ctx.shell; }
    const Settings& settings() const { return m_ctx.settings; }
    FeatureSet& features() { return m_ctx.features; }
    Transport& transport() { return *m_transport; }
    // The link to use from now on (the session's choice: the serial port, the relay link); an
    // open link is closed first.
    void useTransport(Transport& transport);

    std::uint64_t bytesReceived() const { return m_bytesReceived; }
    std::uint64_t bytesSent() const { return m_sender.bytesSent(); }
    // Events waiting behind the reply handler under way.
    std::size_t queuedEvents() const { return m_pending.size(); }

private:
    void onConnected() override;
    void onChunk(std::string_view chunk) override;
    void onGone(const TransportGone& gone) override;

    void deliver(std::function<void()> event);
    void runPending();
    void postDisconnectRequest(DisconnectRequest request);
    SerialLineSettings lineSettings() const;
    void handleChunk(const std::string& chunk);
    void logReceived(const std::string& chunk, bool logged);

    CodePage m_codePage;
    LinkState m_state;
    ReplyBuffer m_buffer;
    DeviceIdentity m_identity;
    Transport* m_transport;
    LinkContext m_ctx;
    CommandSender m_sender;
    JobSequencer m_sequencer;
    ReplyHandlers m_handlers;
    VersionDetector m_detector;
    KeyValueMask m_receivedMask;
    ReplyParserV1 m_parserV1;
    ReplyParserV2 m_parserV2;

    std::function<void()> m_disconnectRequest;
    DisconnectRequest m_request;
    LineSetup m_lineSetup;
    TransportError m_openError;
    bool m_connected = false;
    std::deque<std::function<void()>> m_pending;
    std::string m_chunk;  // the chunk being handled when none waited before it
    bool m_delivering = false;
    int m_holds = 0;
    int m_portNumber = 0;
    int m_sessionPort = 0;
    std::string m_sessionNode;
    std::uint64_t m_bytesReceived = 0;
    // A posted disconnect request of a link that no longer exists is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace ostrel
