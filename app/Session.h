#pragma once
// One device session: the link a front end chose, connecting and identifying, the port watch,
// the reconnection after a reset or a firmware restart (with its time-out), cancel, the jobs,
// and the one result each job ends with. The window and the command line drive the device
// only through it and read its state through its const views; neither writes link state,
// starts or stops an engine timer, or waits for the device on its own.
//
// Threads: everything runs on the loop thread.
#include "app/CloudViewRelay.h"
#include "app/WriteVerifier.h"
#include "cloud/session/CloudSession.h"
#include "cloud/session/CloudTransfer.h"
#include "core/JobResult.h"
#include "device/firmware/FirmwareUpgrader.h"
#include "device/link/ConnectionControl.h"
#include "device/link/DeviceLink.h"
#include "device/live/LiveDevice.h"
#include "device/transfer/DeviceConfigTransfer.h"
#include "platform/OwnedTimer.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

namespace timer {
// The wait for a device that restarts to install its firmware.
inline constexpr int kDeviceRestartWait = 141;
// The wait for a device to come back and be read after a verified write.
inline constexpr int kWriteVerifyWait = 161;
// Through the relay: the look, after the device came back, whether it may be read back.
inline constexpr int kCloudReadBackWait = 162;
}  // namespace timer

// When a device that was reset is connected again by itself.
struct ReconnectPolicy {
    // Whatever time an install takes, the wait ends after this long.
    static constexpr int kDefaultRestartTimeoutMs = 10 * 60 * 1000;

    // After any reset: a second-generation device (and one that becomes one with its new
    // firmware), as the Connection page does. Off on the command line, where a command ends
    // with the reset it asked for.
    bool afterReset = true;
    // After a firmware install a first-generation device is connected again too, so that the
    // upgrade's check of the new firmware runs: nobody is there to press Connect.
    bool afterFirmwareEveryGeneration = false;
    int restartTimeoutMs = kDefaultRestartTimeoutMs;
};

// What a cancel did, for the front end to tell.
enum class CancelOutcome {
    NothingOpen,          // no link was open
    UpgradeStopped,       // the firmware upgrade stopped; the device was reset
    UpgradeInstalling,    // the device installs the firmware and finishes on its own
    ReadStopped,          // nothing was stored; the device left configuration mode
    WriteStopped,         // the device was reset
    JobStopped,           // another job stopped
    JobStoppedConfigLeft  // … and the device left configuration mode
};

class Session final : private JobResultSink {
public:
    static constexpr const char* kRestartNotSeenText =
        "The device did not come back within %d s after its restart; the upgrade could not be "
        "checked.";

    // The device's port was seen again after the restart but could not be opened (the node and
    // the system's text); the session goes on waiting, and a wait that ends without the device
    // ends with these words after kRestartNotSeenText.
    static constexpr const char* kNotThereAfterRestartText =
        "%s was seen after the restart but could not be opened: the device is not there (%s). "
        "Check that it is plugged in, connect it and look at its firmware version; upgrade "
        "again if it still runs the old one.";
    static constexpr const char* kNotOpenedAfterRestartText =
        "%s was seen after the restart but could not be opened (%s). Close any other program "
        "that uses the port, connect the device and look at its firmware version; upgrade "
        "again if it still runs the old one.";

    // usb: the link of a device on a USB port (the serial port); the relay link joins it.
    Session(DeviceLink& link, Transport& usb, ConnectionControl& connection,
            DeviceConfigTransfer& transfer, FirmwareUpgrader& firmware, LiveDevice& live);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- The link ----------------------------------------------------------------------
    // A device on a USB port: the port of [SERIAL] Port (the window's choice, the default).
    void useUsb();
    // This node as port `number` for this session instead of what [SERIAL] says.
    void useUsbPort(int number, std::string node);
    void setReconnectPolicy(const ReconnectPolicy& policy) { m_policy = policy; }
    const ReconnectPolicy& reconnectPolicy() const { return m_policy; }
    // The device password of the next login (the Connection page's field, the command line).
    void setDevicePassword(const std::string& password);
    // "Reading after connection" for this session only, whatever init.ini says (the command
    // line reads only when it is asked to).
    void setReadAfterConnecting(bool read);
    // The device node the next connect opens.
    std::string usbNode() const { return m_link.nodeToOpen(); }

    // ---- The cloud relay ---------------------------------------------------------------
    // The device code behind "QX -" (the Connection page's field, --cloud CODE), on every
    // change: its check; a valid code is the device the next cloud connect reaches.
    DeviceCodeCheck setDeviceCode(std::string_view code);
    // --relay HOST:PORT: only the host and port of the chosen relay, for this run.
    void setRelayOverride(std::optional<RelayHostPort> hostPort);
    // Who shows the cloud session's views (the Connection page, the cloud progress window);
    // null: nobody.
    void setCloudView(CloudSessionView* view);
    // The cloud Connect command: connects to the relay and logs in to the device (one result,
    // cloud_job::kConnect), or ends the cloud session when one is open.
    void toggleCloud();
    bool connectCloud();
    void disconnectCloud();
    // At start: the relay's newest firmware, when no link is open (one result,
    // cloud_job::kFirmwareQuery).
    bool queryLastFirmware();
    // The relay holds a session (from the connect until it ends).
    bool cloudConnected() const { return m_cloud && m_cloud->isCloudConnected(); }
    // The device logged in through the relay.
    bool cloudDeviceConnected() const { return m_cloud && m_cloud->deviceConnected(); }
    // The full identity of the device reached through the relay has come (its generation and
    // serial number).
    bool cloudIdentified() const {
        return cloudDeviceConnected() && m_cloud->generation() != 0 &&
               !m_cloud->identity().serialNumber.empty();
    }
    // The last link chosen is the relay.
    bool cloudInUse() const { return m_cloudInUse; }
    // The newest firmware the relay offers ("" until the query or a session told it).
    std::string relayFirmware() const { return m_cloud ? m_cloud->lastFirmware() : ""; }
    // The Status page's one-second tick: through the relay a status request goes out every
    // [CLOUD] StatusTimer ticks; a USB device sends its status by itself.
    void statusTick();
    // [CLOUD] StatusTimer: the ticks between two status requests through the relay.
    int statusPeriodTicks() const { return m_cloud ? m_cloud->statusPeriodTicks() : 0; }
    // A status request now (through the relay; nothing to do over USB). False when none went.
    bool requestStatus();
    // The relay's firmware upgrade of the device reached through it (one result,
    // cloud_job::kFirmwareUpgrade); the progress window's buttons.
    bool startRelayUpgrade();
    void continueUpgradeInBackground();
    // The progress window's hidden "&Stop TOOL": the relay stops its upgrade.
    void stopRelayUpgrade();

    // ---- Connecting --------------------------------------------------------------------
    // Opens the port and starts the dialogue; the identification ends with its result. False
    // when the port did not open (the port's own error has been shown).
    bool connect();
    // Ends the session of the link in use: the port, or the relay's session.
    void disconnect();
    // The Connect/Disconnect command.
    void toggle();
    // Follows the chosen port coming and going; reconnects a device after its reset.
    void startPortWatch();
    std::vector<int> listPorts();
    void choosePort(int number);
    int chosenPort() const;
    // The chosen port is present and free.
    bool portAvailable() const;

    // ---- Jobs (each ends with one result) ----------------------------------------------
    void startRead();
    bool startWrite();
    void startReset();
    bool startSetDefaults();
    bool startSetDevicePassword();
    // portsListed: the entries of the port list the user sees (a change of main version needs
    // a single device); a negative value counts the ports present now.
    bool startUpgrade(const std::string& file, int portsListed = -1);
    void startEventLogRead();
    void selectSim(int sim);
    void startFactoryWrite(const std::string& manufacturing, const std::string& mac);
    // The console: "config" with the device password, and a line typed by the user (sent as it
    // is, not echoed a second time).
    void enterConfigMode();
    void sendTypedLine(const std::string& line);
    // While a front end shows a modal dialog that no reply handler raised, the device's replies
    // wait and are handled, in order, once the last hold is released.
    void holdReplies() { m_link.holdReplies(); }
    void releaseReplies() { m_link.releaseReplies(); }
    // Stops what runs, as the window's Cancel does.
    CancelOutcome cancel();
    // No status round starts from now on (the Console page; the end of a session).
    void stopStatusRounds();
    // Ends the job under way and leaves configuration mode; true once nothing waits to be
    // sent, so the port can be closed.
    void beginClose();
    bool readyToClose() const;

    // ---- The verified write ------------------------------------------------------------
    // With [SYSTEM] VerifyWrite (on unless 0) a write that the device confirmed is followed by
    // the device's reconnection after its reset (whatever the generation and the reconnect
    // policy), a read of its configuration and one more result, session_job::kWriteVerification:
    // succeeded with "Write verified: N parameters", or failed naming each written parameter
    // that differs (the check's detail and lastWriteCheck()).
    static constexpr int kWriteVerifyWaitMs = 60 * 1000;  // reset, reconnection and read-back
    // Through the relay the read-back starts once the device has been identified again for a
    // whole period of this length: a read the front end starts meanwhile is the read-back.
    static constexpr int kCloudReadBackPeriodMs = 500;
    void setWriteVerifierSources(WriteVerifierSources sources) {
        m_verifier.setSources(std::move(sources));
    }
    // The device link's write is about to be confirmed (the store still holds the write set).
    void beforeWriteConfirmed();
    // Through the relay: a cloud write is about to take its write set, and the device came back
    // to the relay (after the reset that ends a write).
    void cloudWritePhaseStarting();
    void cloudDeviceReconnected();
    // A verified write has not ended with its check yet.
    bool writeVerificationPending() const { return m_verifier.pending(); }
    // The read through the relay under way is the read-back of a verified write. A cloud write
    // autosaves nothing itself, so the read-back's autosave is the write's version.
    bool cloudReadBackUnderWay() const {
        return m_cloudInUse && m_verifier.step() == WriteVerifier::Step::Reading;
    }
    // The outcome of the last verified write that was compared: the written parameters and
    // those that did not stick.
    const std::optional<WriteCheck>& lastWriteCheck() const { return m_verifier.lastCheck(); }
    // Called with each compared check and the device ID it was written to, once its result is
    // out (a per-device history hooks in here).
    using WriteCheckListener = std::function<void(const WriteCheck&, const std::string& deviceId)>;
    void setWriteCheckListener(WriteCheckListener listener) {
        m_writeCheckListener = std::move(listener);
    }

    // ---- Results -----------------------------------------------------------------------
    // The results since the last clearResults, in order.
    const std::vector<JobResult>& results() const { return m_results; }
    void clearResults() { m_results.clear(); }
    // The last result of one of the jobs, or null.
    const JobResult* resultOf(std::initializer_list<int> jobs) const;

    // ---- Views -------------------------------------------------------------------------
    const LinkState& state() const { return m_link.state(); }
    const DeviceIdentity& identity() const {
        return m_cloudInUse && m_cloud ? m_cloud->identity() : m_link.identity();
    }
    // The device's 8-bit text as the front ends show it (UTF-8).
    std::string forDisplay(const std::string& deviceText) const {
        return m_link.context().forDisplay(deviceText);
    }
    bool isConnected() const { return m_link.isPortOpen() || cloudConnected(); }
    // The device was reset and the session waits for it to come back.
    bool awaitingDevice() const;
    // The job under way has ended and the device is out of configuration mode.
    bool jobEnded() const;
    // The link is gone, or the device refused the password (through the relay: the relay's
    // session ended).
    bool linkFailed() const;
    bool upgradeRunning() const { return m_firmware.running(); }
    bool upgradeChangesMainVersion() const { return m_firmware.changesMainVersion(); }

    // The composition root hands the cloud session in (it reports to this session's results).
    void attachCloud(CloudSession& cloud, CloudTransfer& transfer) {
        m_cloud = &cloud;
        m_cloudTransfer = &transfer;
    }
    JobResultSink& resultSink() { return *this; }
    CloudViewRelay& cloudView() { return m_cloudView; }

private:
    void jobFinished(const JobResult& result) override;
    void onConnectionChanged(bool connected);
    void endFirmwareQuery();
    void onCloudConnected(bool connected);
    void onRestartWaitOver();
    bool onReopenFailed(const std::string& node, const TransportError& error);
    bool reconnectsItself(const LinkState& s) const;
    bool verifyWrites() const;
    void beginVerification();
    void followVerification(const JobResult& result);
    void startVerificationRead();
    void endVerification(const JobResult& result);
    void onVerifyWaitOver();
    void onCloudReadBackWait();

    DeviceLink& m_link;
    Transport& m_usb;
    ConnectionControl& m_connection;
    DeviceConfigTransfer& m_transfer;
    FirmwareUpgrader& m_firmware;
    LiveDevice& m_live;
    ReconnectPolicy m_policy;
    OwnedTimer m_restartWait;
    WriteVerifier m_verifier;
    OwnedTimer m_verifyWait;
    OwnedTimer m_cloudReadBackWait;
    bool m_cloudIdentifiedAtLastLook = false;
    WriteCheckListener m_writeCheckListener;
    std::vector<JobResult> m_results;
    std::string m_reopenFailure;  // why the port did not open during the restart wait
    CloudSession* m_cloud = nullptr;
    CloudTransfer* m_cloudTransfer = nullptr;
    CloudViewRelay m_cloudView;
    // The last link chosen is the relay: the views show what it reports.
    bool m_cloudInUse = false;
    int m_statusTicks = 0;
    bool m_portWatchBeforeCloud = false;  // the port watch ran when the relay took the session
};

}  // namespace ostrel
