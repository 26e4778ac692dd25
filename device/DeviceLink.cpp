/*
 * Carries bytes between the serial port and the reply parsers. A chunk read from the port is
 * posted to the scheduler's loop, waits its turn in deliver, and ends in handleChunk, which feeds
 * the detector or the parser of the current main version. Every opened port gets its own session
 * number, and a posted chunk counts only while that number is current. Disconnect requests pass
 * through the same queue, so they wait for a handler under way.
 */
#include "DeviceLink.h"

#include "device/PortList.h"
#include "device/SerialLogText.h"

namespace ostrel {
namespace {
// Session numbers are incremented before use and start above this value, so no posted chunk
// matches a closed port.
constexpr std::uint64_t kNoSession = 0;
}

DeviceLink::DeviceLink(Scheduler& scheduler, Shell& shell, const Settings& settings,
                       DebugLog* log, DeviceHooks& hooks)
    : m_codePage(settings.get(settings::kSystemCodePage)),
      m_ctx{scheduler, shell, settings, log, hooks, *this, m_state, m_buffer, m_identity, m_sender, &m_codePage,
            settings.get(settings::kDebugLog) == 1},
      m_sender(m_ctx),
      m_sequencer(m_ctx),
      m_handlers(m_ctx),
      m_detector(m_ctx),
      m_parserV1(m_ctx, m_sequencer, m_handlers),
      m_parserV2(m_ctx, m_sequencer, m_handlers),
      m_session(std::make_shared<std::atomic<std::uint64_t>>(kNoSession)) {
    m_state.mainVersion.store(settings.get(settings::kSystemToolVer));
    m_sender.setDisconnectRequest([this] { postDisconnectRequest(); });
    m_parserV2.setDisconnectRequest([this] { postDisconnectRequest(); });
}

// Events still waiting in the scheduler hold only a weak reference to the session, so once the
// link is gone they find it expired and do not touch it.
DeviceLink::~DeviceLink() {
    m_port.close();
    m_session->store(kNoSession);
}

bool DeviceLink::openPort() {
    closePort();
    const Settings& settings = m_ctx.settings;
    const int number = settings.get(settings::kSerialPort);
    const std::string node = nodeForPort(settings, number);
    if (node.empty()) return false;
    SerialLineSettings line;
    line.baud = static_cast<unsigned>(settings.get(settings::kSerialBaud));
    line.dataBits = settings.get(settings::kSerialData);
    line.parity = settings.get(settings::kSerialParity);
    line.stopBits = settings.get(settings::kSerialStop);
    SerialOpenError error;
    if (!m_port.open(node, line, error)) {
        if (m_ctx.log) m_ctx.log->text(LogKind::Serial, serial_log::errorLine(error.step, error.message));
        m_ctx.shell.messageBox(error.message, std::to_string(error.code) + " - " + error.step,
                               MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    m_portNumber = number;
    if (m_ctx.log) m_ctx.log->text(LogKind::Serial, serial_log::createLine(number, line));
    // The number is stored before the reader starts, otherwise the first chunks would be dropped.
    // After a close and reopen, session 1 becomes 2, and a chunk posted under 1 is discarded.
    const std::uint64_t session = ++m_sessionCount;
    m_session->store(session);
    std::weak_ptr<std::atomic<std::uint64_t>> token = m_session;
    Scheduler& loop = m_ctx.scheduler;
    // Both callbacks only post to the loop and leave the work to it. They hold the scheduler by
    // reference, so it must outlive the reader.
    m_port.startReader(
        [this, token, session, &loop](std::string chunk) {
            loop.post([this, token, session, chunk = std::move(chunk)] {
                auto alive = token.lock();
                if (alive && alive->load() == session) deliver([this, chunk] { handleChunk(chunk); });
            });
        },
        [this, token, session, &loop] {
            loop.post([this, token, session] {
                auto alive = token.lock();
                if (alive && alive->load() == session) postDisconnectRequest();
            });
        });
    return true;
}

void DeviceLink::closePort() {
    if (!m_port.isOpen()) return;
    // Cleared before the port closes, so chunks already posted but not yet run are ignored.
    m_session->store(kNoSession);
    m_port.close();
    m_sender.clearPending();
    if (m_ctx.log) m_ctx.log->text(LogKind::Serial, serial_log::closeLine(m_portNumber));
}

bool DeviceLink::writeBytes(const std::string& bytes) {
    return m_port.write(bytes.data(), bytes.size());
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
    m_pending.push_back(std::move(event));
    // An event that arrives while another runs, such as a chunk during a message box, is only
    // queued. The outermost call runs it later, which keeps chunks in order of arrival.
    if (m_delivering) return;
    m_delivering = true;
    while (!m_pending.empty()) {
        auto next = std::move(m_pending.front());
        m_pending.pop_front();
        next();
    }
    m_delivering = false;
}

void DeviceLink::postDisconnectRequest() {
    m_ctx.scheduler.post([this, token = std::weak_ptr(m_session)] {
        if (!token.lock()) return;
        deliver([this] {
            if (m_disconnectRequest) m_disconnectRequest();
        });
    });
}

void DeviceLink::handleChunk(const std::string& chunk) {
    m_bytesReceived += chunk.size();
    // During a job the raw traffic is neither logged nor shown unless every exchange is to be
    // logged; the byte count above grows either way.
    if (m_state.job() == job::kNone || m_ctx.logEveryExchange()) {
        if (m_ctx.log)
            m_ctx.log->data(LogKind::Serial, serial_log::readHeader(chunk.size()), chunk.data(),
                            chunk.size());
        m_ctx.shell.showConsoleText(m_ctx.forDisplay(chunk));
    }
    // The version is read anew for each chunk, so a change made while handling one chunk takes
    // effect with the next.
    switch (m_state.version()) {
    case 0: m_detector.feed(chunk); break;
    case 1: m_parserV1.feed(chunk); break;
    case 2: m_parserV2.feed(chunk); break;
    default: break;
    }
}

}  // namespace ostrel
