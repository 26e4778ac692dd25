#include "DiscoveryResponder.h"

#include "LocalInterfaces.h"
#include "core/Ipv4Text.h"
#include "discovery/protocol/BroadcastAddress.h"
#include "discovery/protocol/DiscoveryDatagrams.h"
#include "discovery/protocol/MacAddressText.h"

#include <cstdio>
#include <cstring>

namespace ostrel::scout::sim {
namespace {

// Bounds one callback, so a steady stream of datagrams cannot hold the scheduler's loop in a
// single read handler.
constexpr int kMaxReadsPerEvent = 64;

std::string macText(const std::array<std::uint8_t, 6>& b) {
    char text[20];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4],
                  b[5]);
    return text;
}

std::string socketError(const char* what, const std::string& address, int port, int error) {
    return std::string(what) + " " + address + ":" + std::to_string(port) + ": " +
           std::strerror(error);
}

}  // namespace

DiscoveryResponder::DiscoveryResponder(Scheduler& scheduler, ResponderOptions options, LogSink log)
    : m_scheduler(scheduler), m_options(std::move(options)), m_log(std::move(log)) {
    m_devices.reserve(m_options.devices.size());
    for (const SimulatedDevice& d : m_options.devices)
        m_devices.push_back(Device{d, {}, {}, 0, 0, 0, nullptr});
}

DiscoveryResponder::~DiscoveryResponder() {
    stop();
}

void DiscoveryResponder::log(const std::string& line) {
    if (m_log) m_log(line);
}

std::string DiscoveryResponder::who(const Device& d) const {
    return d.device.typeCode + " " + macWithColons(d.device.mac) + " (" + d.device.address + ")";
}

bool DiscoveryResponder::start() {
    stop();
    if (!m_listen.open() || !m_listen.setReuseAddress(true) || !m_listen.setBroadcast(true) ||
        !m_listen.setPacketInfo(true) || !m_listen.bind(m_options.listenAddress, m_options.port)) {
        m_error = socketError("cannot listen on", m_options.listenAddress, m_options.port,
                              m_listen.lastError());
        m_listen.close();
        return false;
    }
    m_port = m_listen.localPort();
    m_scheduler.watch(m_listen.fd(), socket_event::kRead,
                      [this](int, int, int) { onListenEvent(); });
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        if (!openDeviceSocket(i)) {
            stop();
            return false;
        }
        m_devices[i].linkDown = std::make_unique<OwnedTimer>(
            m_scheduler, kResetTimerBase + static_cast<int>(i), [this, i] { linkUp(i); });
    }
    log("listening on " + m_options.listenAddress + ":" + std::to_string(m_port) + " for " +
        std::to_string(m_devices.size()) + " device(s)");
    return true;
}

// Each device answers from its own address, from the device port when it can have it.
bool DiscoveryResponder::openDeviceSocket(std::size_t i) {
    Device& d = m_devices[i];
    const LocalInterface on = localInterfaceOf(d.device.address);
    d.interfaceIndex = on.index;
    parseIpv4(d.device.address, d.ownAddress);
    parseIpv4(broadcastAddressOf(d.device.address, on.netmask), d.broadcastAddress);
    for (int port : {m_port, 0}) {
        if (d.socket.open() && d.socket.setReuseAddress(true) &&
            d.socket.bind(d.device.address, port)) {
            m_scheduler.watch(d.socket.fd(), socket_event::kRead,
                              [this, i](int, int, int) { onDeviceEvent(i); });
            return true;
        }
        m_error = socketError("cannot bind", d.device.address, port, d.socket.lastError());
        d.socket.close();
    }
    return false;
}

void DiscoveryResponder::stop() {
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        Device& d = m_devices[i];
        d.linkDown.reset();
        if (d.socket.isOpen()) m_scheduler.unwatch(d.socket.fd());
        d.socket.close();
    }
    if (m_listen.isOpen()) m_scheduler.unwatch(m_listen.fd());
    m_listen.close();
}

void DiscoveryResponder::onListenEvent() {
    for (int n = 0; n < kMaxReadsPerEvent; ++n) {
        const auto datagram = m_listen.receive();
        if (!datagram) return;
        handle(*datagram, false, 0);
    }
}

void DiscoveryResponder::onDeviceEvent(std::size_t i) {
    // The open check is needed in each round: a reset command handled in this loop closes the very
    // socket being read.
    for (int n = 0; n < kMaxReadsPerEvent && m_devices[i].socket.isOpen(); ++n) {
        const auto datagram = m_devices[i].socket.receive();
        if (!datagram) return;
        handle(*datagram, true, i);
    }
}

void DiscoveryResponder::handle(const Datagram& datagram, bool onlyDevice,
                                std::size_t deviceIndex) {
    const DeviceRequest request = parseDeviceRequest(datagram.bytes);
    const std::string from =
        ipv4ToText(datagram.sourceAddress) + ":" + std::to_string(datagram.sourcePort);
    if (request.kind == DeviceRequest::Kind::Unknown) {
        log("ignored " + std::to_string(datagram.bytes.size()) + " bytes from " + from);
        return;
    }
    if (request.kind == DeviceRequest::Kind::BadChecksum) {
        log(std::string("ignored a ") + commandName(request.command) +
            " command with a wrong checksum from " + from);
        return;
    }
    bool meant = false, heard = false, addressedElsewhere = false;
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        if (onlyDevice && i != deviceIndex) continue;
        Device& d = m_devices[i];
        if (!d.state.linkUp) continue;
        // A device hears the broadcasts of its own network only.
        if (!onlyDevice && d.interfaceIndex && datagram.interfaceIndex &&
            d.interfaceIndex != datagram.interfaceIndex)
            continue;
        if (!onlyDevice && !addressedTo(d, datagram)) {
            addressedElsewhere = true;
            continue;
        }
        heard = true;
        if (request.kind == DeviceRequest::Kind::Discovery) {
            answer(d, datagram, request.answerPort);
        } else if (normaliseMac(d.device.mac) == normaliseMac(macText(request.mac))) {
            meant = true;
            log(who(d) + ": " + commandName(request.command) + " command from " + from);
            command(d, static_cast<int>(request.command));
        }
    }
    if (!heard && addressedElsewhere) {
        log("ignored a " +
            std::string(request.kind == DeviceRequest::Kind::Discovery
                            ? "request"
                            : commandName(request.command)) +
            " sent to " + ipv4ToText(datagram.destinationAddress) + " from " + from +
            ": neither the address nor the subnet's broadcast address of a device here");
        return;
    }
    if (request.kind == DeviceRequest::Kind::Command && !meant)
        log(std::string(commandName(request.command)) + " command for " + macText(request.mac) +
            " from " + from + ": no such device here");
}

// A broadcast for another subnet is not the device's, even when it reaches its interface; a
// destination the socket did not tell is taken as meant.
bool DiscoveryResponder::addressedTo(const Device& d, const Datagram& datagram) {
    const std::uint32_t to = datagram.destinationAddress;
    return to == 0 || to == d.ownAddress || to == d.broadcastAddress;
}

void DiscoveryResponder::answer(Device& d, const Datagram& request, int answerPort) {
    const std::string to = ipv4ToText(request.sourceAddress);
    const std::string datagram = answerDatagram(d.device, d.state);
    if (!d.socket.sendTo(datagram.data(), datagram.size(), to, answerPort)) {
        log(who(d) + ": cannot answer " + to + ":" + std::to_string(answerPort) + ": " +
            std::strerror(d.socket.lastError()));
        return;
    }
    // Counts only answers that were handed to the socket; a failed send has returned above.
    ++d.state.answers;
    log(who(d) + ": answered " + to + ":" + std::to_string(answerPort));
}

void DiscoveryResponder::command(Device& d, int command) {
    switch (static_cast<DeviceCommand>(command)) {
        case DeviceCommand::Reset:
            ++d.state.resets;
            d.state.linkUp = false;
            m_scheduler.unwatch(d.socket.fd());
            d.socket.close();
            log(who(d) + ": restarting, link down for " + std::to_string(m_options.resetDownMs) +
                " ms");
            if (d.linkDown) d.linkDown->start(m_options.resetDownMs);
            break;
        case DeviceCommand::SwitchToDhcp:
            d.state.dhcp = true;
            log(who(d) + ": network settings switched to DHCP");
            break;
        case DeviceCommand::ConnectToCloud:
            d.state.cloud = true;
            log(who(d) + ": connecting to the cloud relay");
            break;
    }
}

void DiscoveryResponder::linkUp(std::size_t i) {
    Device& d = m_devices[i];
    d.linkDown->stop();
    if (d.state.linkUp) return;
    if (!openDeviceSocket(i)) {
        log(who(d) + ": " + m_error);
        return;
    }
    d.state.linkUp = true;
    log(who(d) + ": restarted, link up");
}

}  // namespace ostrel::scout::sim
