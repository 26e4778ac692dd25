#pragma once
// Simulated devices on the discovery port: each answers the "HZ" request from its own address
// and acts on the commands meant for its MAC address, when they were sent to its own address or
// to its subnet's broadcast address (a reset drops its link for a while;
// switching to DHCP and joining the cloud relay are recorded and reported in its answers).
// Every event is a line in the log.
#include "SimulatedDevice.h"
#include "platform/OwnedTimer.h"
#include "platform/Scheduler.h"
#include "platform/UdpSocket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::scout::sim {

inline constexpr int kResetDownMs = 3000;
// Timer ids of the devices' reset: this plus the device's index.
inline constexpr int kResetTimerBase = 7000;

struct ResponderOptions {
    // What the requests are received on: "0.0.0.0" takes broadcasts; tests on loopback use an
    // address of their own.
    std::string listenAddress = "0.0.0.0";
    int port = 61100;  // 0: any free port
    std::vector<SimulatedDevice> devices;
    int resetDownMs = kResetDownMs;
};

class DiscoveryResponder {
public:
    using LogSink = std::function<void(const std::string& line)>;

    DiscoveryResponder(Scheduler& scheduler, ResponderOptions options, LogSink log = {});
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    // Binds the sockets; false (with the reason in error()) when the port cannot be had.
    bool start();
    void stop();
    const std::string& error() const { return m_error; }
    // The port requests are received on.
    int port() const { return m_port; }

    std::size_t deviceCount() const { return m_devices.size(); }
    const SimulatedDevice& device(std::size_t i) const { return m_devices[i].device; }
    const DeviceState& state(std::size_t i) const { return m_devices[i].state; }

private:
    struct Device {
        SimulatedDevice device;
        DeviceState state;
        UdpSocket socket;
        int interfaceIndex = 0;                // 0: unknown, it hears everything
        std::uint32_t ownAddress = 0;          // host order
        std::uint32_t broadcastAddress = 0;    // of its subnet, host order
        std::unique_ptr<OwnedTimer> linkDown;  // while started: the reset's time without a link
    };

    bool openDeviceSocket(std::size_t i);
    void onListenEvent();
    void onDeviceEvent(std::size_t i);
    void handle(const Datagram& datagram, bool onlyDevice, std::size_t deviceIndex);
    static bool addressedTo(const Device& d, const Datagram& datagram);
    void answer(Device& d, const Datagram& request, int answerPort);
    void command(Device& d, int command);
    void linkUp(std::size_t i);
    void log(const std::string& line);
    std::string who(const Device& d) const;

    Scheduler& m_scheduler;
    ResponderOptions m_options;
    LogSink m_log;
    UdpSocket m_listen;
    std::vector<Device> m_devices;
    std::string m_error;
    int m_port = 0;
};

}  // namespace ostrel::scout::sim
