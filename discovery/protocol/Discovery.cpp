#include "Discovery.h"

#include "core/Ipv4Text.h"
#include "platform/SocketEventNames.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace ostrel::scout {
namespace {

constexpr const char* kServerName = "Broadcast Server";
constexpr const char* kClientName = "Broadcast Client";

// A UDP socket cannot accept: asking for accept events would report every datagram as one.
constexpr int kWatchedEvents = socket_event::kRead | socket_event::kWrite |
                               socket_event::kOutOfBand | socket_event::kConnect |
                               socket_event::kClose;

// Datagrams read per read event; more wait for the next event, so the loop stays responsive.
constexpr int kMaxReadsPerEvent = 256;

}  // namespace

Discovery::Discovery(Scheduler& scheduler, const Settings& settings, DebugLog* log,
                     DiscoveryNetwork network)
    : m_scheduler(scheduler),
      m_settings(settings),
      m_log(log),
      m_network(std::move(network)),
      m_runTimeout(scheduler, kDiscoveryTimeoutTimer, [this] { onTimeout(); }) {}

Discovery::~Discovery() {
    m_onRunEnd = nullptr;
    closeBoth();
}

// A port set in the network passes unchanged, 0 included, which lets bind() take a free port; the
// answer port rule applies to the settings value alone.
int Discovery::configuredAnswerPort() const {
    if (m_network.answerPort) return *m_network.answerPort;
    return answerPortFor(m_settings.get(kAnswerPort));
}

// For the loopback address the old run is closed and false returned with an empty failure text,
// which tells this case from a socket error.
bool Discovery::start() {
    closeBoth();
    m_failure.clear();
    if (m_localAddress == kLoopbackAddress) return false;
    const int port = configuredAnswerPort();
    if (!m_server.open()) {
        logFailure("Broadcast Server socket() failed", m_server.lastError());
        return false;
    }
    if (!m_server.bind(m_localAddress, port)) {
        logFailure("Broadcast Server bind() failed", m_server.lastError());
        m_server.close();
        return false;
    }
    // Read back after binding, because a configured 0 becomes a real port only then. The request
    // must carry that number, or the devices would answer to port 0.
    m_boundAnswerPort = m_server.localPort();
    m_scheduler.watch(m_server.fd(), kWatchedEvents,
                      [this](int, int events, int error) { onServerEvent(events, error); });
    m_serverOpen = true;
    m_requestSent = false;
    m_log.line("Broadcast Server Create");
    return true;
}

void Discovery::stop() {
    closeBoth();
}

// With forRun the client is watched and the request follows from its write event; a command sends
// at once and needs no watch. A client already open is used as it is.
bool Discovery::openClient(bool forRun) {
    if (m_client.isOpen()) return true;
    const auto failed = [this](const char* text) {
        logFailure(text, m_client.lastError());
        m_client.close();
        return false;
    };
    if (!m_client.open()) return failed("Broadcast Client socket() failed");
    // Must come before connecting and sending: the system refuses a broadcast destination on a
    // socket without this option.
    if (!m_client.setBroadcast(true)) return failed("Broadcast Client setsockopt() failed");
    // Sent from the adapter's own address, so the answers come back to the server's address.
    if (!m_client.bind(m_localAddress, 0)) return failed("Broadcast Client bind() failed");
    const std::string destination =
        m_network.broadcastAddress ? m_network.broadcastAddress(m_localAddress) : std::string();
    if (!m_client.connect(destination, m_network.devicePort))
        return failed("Broadcast Client connect() failed");
    m_log.line(destination + ":" + std::to_string(m_network.devicePort));
    if (forRun) {
        m_scheduler.watch(m_client.fd(), kWatchedEvents,
                          [this](int, int events, int error) { onClientEvent(events, error); });
        m_clientWatched = true;
    }
    m_log.line("Broadcast Client Connect");
    m_deviceCount = 0;
    return true;
}

void Discovery::closeClient() {
    if (!m_client.isOpen()) return;
    // The watch goes by the descriptor, so it is removed while the socket still has one.
    if (m_clientWatched) m_scheduler.unwatch(m_client.fd());
    m_clientWatched = false;
    m_client.close();
    m_log.line("Broadcast Client Close");
}

void Discovery::closeServer() {
    if (!m_server.isOpen()) return;
    m_scheduler.unwatch(m_server.fd());
    m_server.close();
    m_serverOpen = false;
    m_boundAnswerPort = 0;
    m_log.line("Broadcast Server Close");
}

void Discovery::closeBoth() {
    // A time-out left running would end the next run early.
    m_runTimeout.stop();
    closeClient();
    closeServer();
}

// The sockets are closed before the handler is called, so a handler that starts a new run does not
// have it closed again here.
void Discovery::endRun(bool timedOut) {
    closeBoth();
    if (m_onRunEnd) m_onRunEnd(timedOut);
}

// Keeps the failure text for the caller even when nothing is logged. The log line gets the code as
// a number, the kept text the system's words for it.
void Discovery::logFailure(const std::string& text, int code) {
    m_failure = code ? text + ": " + std::strerror(code) : text;
    m_log.failure(text, code);
}

void Discovery::logEvents(int events, const char* socketName) {
    for (const SocketEventName& e : kSocketEventNames)
        if (events & e.code) m_log.socketEvent(e.name, socketName);
}

void Discovery::onServerEvent(int events, int error) {
    if (!m_serverOpen) return;
    logEvents(events, kServerName);
    // A UDP socket never closes by itself: a close event without an error is an empty
    // datagram, read like any other.
    if ((events & socket_event::kClose) && error != 0) {
        m_failure = std::string(kServerName) + ": " + std::strerror(error);
        endRun(false);
        return;
    }
    if (events & (socket_event::kRead | socket_event::kClose)) readAnswers();
    // Once the request is out the client is not opened again, even if a command has closed it. If
    // a command closed it before the request went out, a write event here opens it anew.
    if ((events & socket_event::kWrite) && !m_client.isOpen() && !m_requestSent) {
        if (!openClient(true)) endRun(false);
    }
}

void Discovery::onClientEvent(int events, int error) {
    if (!m_serverOpen) return;
    logEvents(events, kClientName);
    if ((events & socket_event::kClose) && error != 0) {
        m_failure = std::string(kClientName) + ": " + std::strerror(error);
        endRun(false);
        return;
    }
    if (events & (socket_event::kRead | socket_event::kClose)) {
        // Nothing is expected here; what arrives is dropped so it does not keep waking the loop.
        for (int i = 0; i < kMaxReadsPerEvent && m_client.receive(); ++i) {
        }
    }
    if ((events & socket_event::kWrite) && !m_requestSent) sendRequest();
}

void Discovery::sendRequest() {
    const std::string request = requestDatagram(m_boundAnswerPort);
    m_requestSent = true;
    if (!m_client.send(request.data(), request.size())) {
        logFailure("Broadcast Client send() failed", m_client.lastError());
        endRun(false);
        return;
    }
    m_log.data("Broadcast Client Write:", request.data(), request.size());
    m_runTimeout.start(m_network.runTimeoutMs);
}

void Discovery::readAnswers() {
    // The open state is tested before each read because the entry handler may stop the run and
    // close the server in the middle of this loop.
    for (int i = 0; i < kMaxReadsPerEvent && m_server.isOpen(); ++i) {
        const auto datagram = m_server.receive();
        if (!datagram) break;
        handleAnswer(*datagram);
    }
}

void Discovery::handleAnswer(const Datagram& d) {
    m_log.data("Broadcast Server Read from " + ipv4ToText(d.sourceAddress) + ":" +
                   std::to_string(d.sourcePort),
               d.bytes.data(), d.bytes.size());
    // Answers beyond the limit are still logged, but make no entry; the numbers handed out run
    // from 0 to 99.
    if (m_deviceCount >= kMaxDeviceEntries) return;
    const auto entry = parseAnswer(d.bytes, d.sourceAddress);
    if (!entry) return;
    // Counted before the handler is called, so deviceCount() already includes this entry there.
    // Answers that do not parse use up no number.
    const int number = m_deviceCount++;
    if (m_onEntry) m_onEntry(*entry, number);
}

void Discovery::onTimeout() {
    m_runTimeout.stop();
    m_log.line("Broadcast TimeOut");
    endRun(true);
}

// Works with or without a run, and a MAC text that is not complete opens no socket. The client is
// closed afterwards even if the run had opened it; the server stays open, so answers still arrive.
bool Discovery::sendDeviceCommand(const std::string& macText, DeviceCommand command) {
    const auto datagram = commandDatagram(macText, command);
    if (!datagram) return false;
    if (!openClient(false)) return false;
    const bool sent = m_client.send(datagram->data(), datagram->size());
    if (sent)
        m_log.data("Broadcast Client Write:", datagram->data(), datagram->size());
    else
        logFailure("Broadcast Client send() failed", m_client.lastError());
    closeClient();
    return sent;
}

}  // namespace ostrel::scout
