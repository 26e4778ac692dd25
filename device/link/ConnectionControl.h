#pragma once
// Connecting and disconnecting the USB device, the Connect/Disconnect command, the status
// answer guard (timer 131), the port watch (timer 116) and the reconnection after a reset
// (timer 117); it owns the three timers. The GUI and the CLI call only this; it talks to them
// through the Shell.
#include "device/link/DeviceLink.h"
#include "device/link/PortList.h"
#include "device/link/StatusAnswerGuard.h"
#include "platform/OwnedTimer.h"

#include <functional>

namespace ostrel {

class ConnectionControl {
public:
    static constexpr int kStatusDelayMs = 250;
    static constexpr int kPortWatchMs = 500;
    static constexpr int kAutoReconnectMs = 500;

    // probe: whether a node can be opened (defaults to the sysfs/proc probe).
    explicit ConnectionControl(DeviceLink& link, NodeProbe probe = {});
    ~ConnectionControl();
    ConnectionControl(const ConnectionControl&) = delete;
    ConnectionControl& operator=(const ConnectionControl&) = delete;

    // The Connect/Disconnect command (control 4001): connects when no port is open, the device
    // is not in configuration mode and the cloud is not connected; disconnects otherwise.
    // Nothing happens while no port is chosen.
    void toggle();
    // DeviceConnected: opens the port and starts the dialogue with "\r\n" and "status".
    bool connect(DeviceLink::OpenFailure failure = DeviceLink::OpenFailure::Shown);
    // DeviceDisconnected: aborts the job and closes the port.
    void disconnect();

    // ProbePort for the chosen port ([SERIAL] Port): present and held by nobody.
    bool probeChosenPort() const;
    // The port list of the Connection page (ListPorts); it may start the reconnection of a
    // second-generation device after its reset.
    std::vector<int> listPorts();
    int chosenPort() const;
    // The Connection page's choice, remembered as [SERIAL] Port.
    void choosePort(int number);
    // Starts the port watch (timer 116, every 500 ms).
    void startPortWatch();
    void stopPortWatch() { m_portWatch.stop(); }
    bool portWatchRunning() const { return m_portWatch.isRunning(); }
    void onPortWatch();
    // The reconnection after a reset is due (timer 117 runs).
    bool reconnectDue() const { return m_autoReconnect.isRunning(); }
    // "status" went out and its answer is awaited (timer 131 runs).
    bool statusAnswerAwaited() const { return m_statusGuard.isArmed(); }
    // The program closes: the port watch, the reconnection and the status answer guard stop.
    void shutdown();

    // Whether a device that was reset is connected again by itself once its port is back. The
    // default: a second-generation device, or one that becomes one with its new firmware.
    using ReconnectRule = std::function<bool(const LinkState&)>;
    void setReconnectRule(ReconnectRule rule);
    // Told, in place of the port's message box, when the reconnection after a reset cannot open
    // the port: the node and the error. It returns false to have the message box shown, true
    // when it took the failure: the reconnection is then tried again once the port is back.
    using ReopenFailureHandler =
        std::function<bool(const std::string& node, const TransportError& error)>;
    void setReopenFailureHandler(ReopenFailureHandler handler) {
        m_reopenFailed = std::move(handler);
    }
    // Told after every connect that opened the port (true) and every disconnect (false).
    void setConnectionListener(std::function<void(bool connected)> listener) {
        m_listener = std::move(listener);
    }

private:
    void onDisconnectRequest();
    void onStatusGuard();
    void onAutoReconnect();
    void startAutoReconnectOnce();
    bool portChosen() const;
    bool toggleConnects() const;
    bool reconnectsItself() const { return m_reconnectRule(m_link.state()); }
    void tellListener(bool connected) const {
        if (m_listener) m_listener(connected);
    }

    DeviceLink& m_link;
    NodeProbe m_probe;
    ReconnectRule m_reconnectRule;
    std::function<void(bool)> m_listener;
    ReopenFailureHandler m_reopenFailed;
    bool m_connectEnabled = false;
    OwnedTimer m_portWatch;
    OwnedTimer m_autoReconnect;
    StatusAnswerGuard m_statusGuard;
};

}  // namespace ostrel
