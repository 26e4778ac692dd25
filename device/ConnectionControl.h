#pragma once
// Connecting and disconnecting the USB device, the Connect/Disconnect command, the status
// answer guard (timer 131), the port watch (timer 116) and the reconnection after a reset
// (timer 117). The GUI and the CLI call only this; it talks to them through the Shell.
#include "device/DeviceLink.h"
#include "device/PortList.h"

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
    bool connect();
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
    void onPortWatch();

private:
    void onDisconnectRequest();
    void onStatusGuard();
    void onAutoReconnect();
    bool portChosen() const;

    DeviceLink& m_link;
    NodeProbe m_probe;
    bool m_connectEnabled = false;
};

}  // namespace ostrel
