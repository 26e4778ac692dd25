#pragma once
// One discovery run on the selected adapter: a server socket on the adapter's address and the
// answer port, and a broadcast client whose default destination is the subnet's broadcast
// address at the device port. Once the server can write, the client is opened; once the client
// can write, the 4-byte request goes out and timer 104 gives the devices 5 s to answer. Every
// listed answer becomes a device entry. Commands to one device (by its MAC) go out through the
// same client, which is closed again after each one.
//
// Everything runs on the scheduler's loop thread.
#include "DiscoveryAnswer.h"
#include "DiscoveryDatagrams.h"
#include "DiscoveryLog.h"
#include "DiscoverySettings.h"
#include "core/Settings.h"
#include "platform/OwnedTimer.h"
#include "platform/Scheduler.h"
#include "platform/UdpSocket.h"

#include <functional>
#include <optional>
#include <string>

namespace ostrel::scout {

inline constexpr int kDiscoveryTimeoutTimer = 104;
inline constexpr int kDiscoveryTimeoutMs = 5000;
inline constexpr int kMaxDeviceEntries = 100;
// No run is made on this address.
inline constexpr const char* kLoopbackAddress = "127.0.0.1";

// Where the datagrams go. The program keeps the defaults; tests on loopback, where nothing can
// be broadcast, point them at a responder's own address and free ports.
struct DiscoveryNetwork {
    int devicePort = kDevicePort;
    // nullopt: [BROADCAST] Port by the answer port rule; 0: any free port.
    std::optional<int> answerPort;
    // The destination of requests and commands for the selected address (required).
    std::function<std::string(const std::string& localAddress)> broadcastAddress;
    int runTimeoutMs = kDiscoveryTimeoutMs;
};

class Discovery {
public:
    // number: the entry's running number in this run, from 0.
    using EntryHandler = std::function<void(const DeviceEntry& entry, int number)>;
    // timedOut: the run ended by its time-out; false: a socket failed or closed.
    using RunEndHandler = std::function<void(bool timedOut)>;

    Discovery(Scheduler& scheduler, const Settings& settings, DebugLog* log,
              DiscoveryNetwork network);
    ~Discovery();
    Discovery(const Discovery&) = delete;
    Discovery& operator=(const Discovery&) = delete;

    void setEntryHandler(EntryHandler handler) { m_onEntry = std::move(handler); }
    void setRunEndHandler(RunEndHandler handler) { m_onRunEnd = std::move(handler); }

    // The adapter address runs and commands use.
    void setLocalAddress(const std::string& address) { m_localAddress = address; }
    const std::string& localAddress() const { return m_localAddress; }

    // Closes both sockets and, unless the address is "127.0.0.1", opens the server socket:
    // the run goes on from its socket events. False when no run was started.
    bool start();
    // Closes both sockets (and stops the time-out).
    void stop();
    // Sends one command datagram for the MAC text (12 hexadecimal digits in any form) and
    // closes the client again. No answer is awaited.
    bool sendDeviceCommand(const std::string& macText, DeviceCommand command);

    bool isServerOpen() const { return m_serverOpen; }
    bool isClientOpen() const { return m_client.isOpen(); }
    bool requestSent() const { return m_requestSent; }
    int deviceCount() const { return m_deviceCount; }
    // The port the server listens on in this run (0 when none is open).
    int boundAnswerPort() const { return m_boundAnswerPort; }
    // The request went out and the devices' time to answer runs (timer 104).
    bool awaitingAnswers() const { return m_runTimeout.isRunning(); }
    // What failed last (the log line and the system's reason), for the command line.
    const std::string& failure() const { return m_failure; }

private:
    int configuredAnswerPort() const;
    bool openClient(bool forRun);
    void closeClient();
    void closeServer();
    void closeBoth();
    void endRun(bool timedOut);
    void onServerEvent(int events, int error);
    void onClientEvent(int events, int error);
    void readAnswers();
    void handleAnswer(const Datagram& datagram);
    void sendRequest();
    void onTimeout();
    void logEvents(int events, const char* socketName);
    void logFailure(const std::string& text, int code);

    Scheduler& m_scheduler;
    const Settings& m_settings;
    DiscoveryLog m_log;
    DiscoveryNetwork m_network;
    EntryHandler m_onEntry;
    RunEndHandler m_onRunEnd;
    std::string m_localAddress;
    UdpSocket m_server;
    UdpSocket m_client;
    bool m_serverOpen = false;
    bool m_clientWatched = false;
    bool m_requestSent = false;
    int m_deviceCount = 0;
    int m_boundAnswerPort = 0;
    std::string m_failure;
    OwnedTimer m_runTimeout;
};

}  // namespace ostrel::scout
