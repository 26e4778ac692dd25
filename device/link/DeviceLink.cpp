#include "DeviceLink.h"

#include "device/link/PortList.h"
#include "device/link/SerialLogText.h"

#include <cstring>

namespace ostrel {

std::string DisconnectRequest::detail() const {
    if (gone.errorCode != 0) return std::strerror(gone.errorCode);
    return gone.reason == GoneReason::TimedOut ? "timed out" : "";
}

DeviceLink::DeviceLink(Scheduler& scheduler, Shell& shell, const Settings& settings, DebugLog* log,
                       FeatureSet& features, Transport& transport)
    : m_codePage(settings.get(settings::kSystemCodePage)),
      m_transport(&transport),
      m_ctx{scheduler,  shell,      settings,    log,
            features,   &transport, m_state,     m_buffer,
            m_identity, m_sender,   &m_codePage, settings.get(settings::kDebugLog) == 1},
      m_sender(m_ctx),
      m_sequencer(m_ctx),
      m_handlers(m_ctx),
      m_detector(m_ctx),
      m_parserV1(m_ctx, m_sequencer, m_handlers),
      m_parserV2(m_ctx, m_sequencer, m_handlers) {
    m_state.setVersion(settings.get(settings::kSystemToolVer));
    m_sender.setDisconnectRequest([this] { postDisconnectRequest(DisconnectRequest{}); });
    m_parserV2.setDisconnectRequest([this] { postDisconnectRequest(DisconnectRequest{}); });
    m_transport->setListener(this);
}

DeviceLink::~DeviceLink() {
    m_transport->close();
    m_transport->setListener(nullptr);
}

SerialLineSettings DeviceLink::lineSettings() const {
    const Settings& settings = m_ctx.settings;
    SerialLineSettings line;
    line.baud = static_cast<unsigned>(settings.get(settings::kSerialBaud));
    line.dataBits = settings.get(settings::kSerialData);
    line.parity = settings.get(settings::kSerialParity);
    line.stopBits = settings.get(settings::kSerialStop);
    return line;
}

void DeviceLink::useTransport(Transport& transport) {
    if (&transport == m_transport) return;
    closePort();
    m_transport->setListener(nullptr);
    m_transport = &transport;
    m_ctx.port = &transport;
    m_transport->setListener(this);
}

bool DeviceLink::openPort(OpenFailure failure) {
    closePort();
    const int number = portToOpen();
    const std::string node = nodeToOpen();
    if (node.empty()) return false;
    const SerialLineSettings line = lineSettings();
    if (m_lineSetup) m_lineSetup(line);
    m_connected = false;
    m_openError = TransportError{};
    TransportError error;
    if (!m_transport->open(node, error)) {
        if (m_ctx.log)
            m_ctx.log->text(LogKind::Serial, serial_log::errorLine(error.step, error.message));
        m_openError = error;
        if (failure == OpenFailure::Shown) showOpenFailure(error);
        return false;
    }
    m_portNumber = number;
    if (m_ctx.log) m_ctx.log->text(LogKind::Serial, serial_log::createLine(number, line));
    return true;
}

void DeviceLink::showOpenFailure(const TransportError& error) {
    m_ctx.shell.messageBox(error.message, std::to_string(error.code) + " - " + error.step,
                           MessageButtons::Ok, MessageIcon::Error);
}

void DeviceLink::usePortForSession(int number, std::string node) {
    m_sessionPort = node.empty() ? 0 : number;
    m_sessionNode = std::move(node);
}

int DeviceLink::portToOpen() const {
    return m_sessionNode.empty() ? m_ctx.settings.get(settings::kSerialPort) : m_sessionPort;
}

std::string DeviceLink::nodeToOpen() const {
    return m_sessionNode.empty() ? nodeForPort(m_ctx.settings, portToOpen()) : m_sessionNode;
}

void DeviceLink::closePort() {
    if (!m_transport->isOpen()) return;
    m_transport->close();
    m_connected = false;
    m_sender.clearPending();
    if (m_ctx.log) m_ctx.log->text(LogKind::Serial, serial_log::closeLine(m_portNumber));
}

// A chunk that nothing waits before is handled at once, from a buffer kept for the purpose: an
// answer of the device costs no allocation on its way in. A chunk that arrives while a handler
// is under way (or replies are held) waits in the queue as its own copy.
void DeviceLink::onChunk(std::string_view chunk) {
    if (m_delivering || m_holds > 0 || !m_pending.empty()) {
        deliver([this, text = std::string(chunk)] { handleChunk(text); });
        return;
    }
    m_delivering = true;
    m_chunk.assign(chunk);
    handleChunk(m_chunk);
    runPending();
    m_delivering = false;
}

void DeviceLink::onConnected() {
    m_connected = true;
}

void DeviceLink::onGone(const TransportGone& gone) {
    postDisconnectRequest(DisconnectRequest{gone});
}

void DeviceLink::receive(const std::string& chunk) {
    deliver([this, chunk] { handleChunk(chunk); });
}

void DeviceLink::sendTypedLine(const std::string& line) {
    m_state.suppressEchoOnce = true;
    m_sender.send(line);
}

// Runs the event now, or after the handler under way (which may be waiting in a modal call
// that runs the loop) has returned.
void DeviceLink::deliver(std::function<void()> event) {
    if (event) m_pending.push_back(std::move(event));
    if (m_delivering || m_holds > 0) return;
    m_delivering = true;
    runPending();
    m_delivering = false;
}

void DeviceLink::runPending() {
    while (!m_pending.empty()) {
        auto next = std::move(m_pending.front());
        m_pending.pop_front();
        next();
    }
}

void DeviceLink::holdReplies() {
    ++m_holds;
}

void DeviceLink::releaseReplies() {
    if (m_holds == 0 || --m_holds > 0 || m_pending.empty()) return;
    // Run from the loop, not from inside the dialog's return path.
    m_ctx.scheduler.post([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock()) deliver({});
    });
}

// Disconnecting closes the port, which must not happen inside the reply handler or the
// transport's notification that asked for it: it runs from the loop afterwards.
void DeviceLink::postDisconnectRequest(DisconnectRequest request) {
    m_ctx.scheduler.post([this, alive = std::weak_ptr<bool>(m_alive), request] {
        if (!alive.lock()) return;
        deliver([this, request] {
            m_request = request;
            if (m_disconnectRequest) m_disconnectRequest();
        });
    });
}

// Every chunk goes through the key mask while the serial log is open, logged or not, so that
// the mask knows the section and the line a logged chunk continues.
void DeviceLink::logReceived(const std::string& chunk, bool logged) {
    if (m_ctx.log == nullptr || !m_ctx.log->isOpen(LogKind::Serial)) return;
    const std::string masked = m_receivedMask.mask(chunk);
    if (logged)
        m_ctx.log->data(LogKind::Serial, serial_log::readHeader(chunk.size()), masked.data(),
                        masked.size());
}

void DeviceLink::handleChunk(const std::string& chunk) {
    m_bytesReceived += chunk.size();
    const bool shown = m_state.job() == job::kNone || m_ctx.logEveryExchange();
    logReceived(chunk, shown);
    if (shown) m_ctx.shell.showConsoleText(m_ctx.forDisplay(chunk));
    switch (m_state.version()) {
        case 0:
            m_detector.feed(chunk);
            break;
        case 1:
            m_parserV1.feed(chunk);
            break;
        case 2:
            m_parserV2.feed(chunk);
            break;
        default:
            break;
    }
    m_ctx.forgetReportedJobWhenIdle();
}

}  // namespace ostrel
