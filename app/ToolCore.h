#pragma once
// The composition root of OSTREL Tool without a window: creates every subsystem once (settings
// and paths, debug logs, the parameter database and store, the credentials, the serial port and
// the device link with its connection control, the configuration transfer and the
// configuration files), registers the link's features and wires them together. The front ends
// reach each module through its accessor; the few operations here join two modules.
//
// The GUI builds it with the Qt scheduler and the window as Shell, the CLI with a real-time
// LoopScheduler and a terminal Shell, the tests with a virtual-time LoopScheduler and a
// recording Shell; all of them run the same jobs. Everything runs on the scheduler's thread.
#include "app/CloudShellTap.h"
#include "app/LinkConfigFileHost.h"
#include "app/Session.h"
#include "app/WriteConfirmTap.h"
#include "cloud/Credentials.h"
#include "cloud/EncryptedBuffer.h"
#include "cloud/relay/NetworkStartup.h"
#include "cloud/relay/RelayLink.h"
#include "cloud/session/CloudSession.h"
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/StartUp.h"
#include "device/firmware/FirmwareUpgrader.h"
#include "device/link/ConnectionControl.h"
#include "device/link/DeviceLink.h"
#include "device/link/Features.h"
#include "device/live/ContactIdTexts.h"
#include "device/live/LiveDevice.h"
#include "device/transfer/DeviceConfigTransfer.h"
#include "files/ConfigFile.h"
#include "files/LoadForDevice.h"
#include "platform/SerialPort.h"
#include "store/ContactIdList.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

class Clock;
class Scheduler;
class Shell;

class ToolCore final : private DevicePasswordKeeper {
public:
    // startUp: the result of runStartUp (paths and settings); the core keeps it.
    ToolCore(Scheduler& scheduler, Shell& shell, const Clock& clock, StartUp startUp);
    ~ToolCore() override;
    ToolCore(const ToolCore&) = delete;
    ToolCore& operator=(const ToolCore&) = delete;

    // Opens the enabled debug logs (with the start line and the day check).
    void openLogs();
    void closeLogs();
    // Opens data.db of the working directory with the collation extension, resets both
    // parameter tables and selects the table of the main version. False when the database
    // cannot be used.
    bool openDatabase();
    // The error text of the last openDatabase that failed.
    const std::string& databaseError() const { return m_databaseError; }
    // The start-up of a session with a window: opens the logs and the database (a database that
    // cannot be used is reported as "Database access failed!\r\n(%s)" through the Shell), resets
    // both parameter tables, loads the Contact ID list, takes the main version from [SYSTEM]
    // ToolVer and refreshes the title. False when the database cannot be used; the caller then
    // ends the program.
    bool startSession();
    // startSession in two halves, so that a front end can build its window meanwhile:
    // beginSession opens the logs and starts opening and resetting the database on a second
    // thread (on this one, later, when the opening may ask the user something); finishSession
    // waits for that and does the rest. In between the database, the store and the Contact ID
    // texts belong to that thread: nothing else may use them.
    void beginSession();
    bool finishSession();
    // Closing the program: the port watch, the reconnection, the progress and firmware windows'
    // timers stop, the job is aborted (leaving configuration mode), the port and the logs
    // close. Nothing is saved.
    void shutdown();

    // The Contact ID codes for the event code picker, loaded by startSession.
    const std::vector<ContactIdEntry>& contactIds() const { return m_contactIds; }
    // The event list's Contact ID texts come from the open database in [SYSTEM] Lang
    // (startSession does it; a front end without a session calls it after openDatabase).
    void useContactIdTexts();

    // The main version of the link; the current parameter table follows it.
    int mainVersion() const { return m_link.state().version(); }
    void setMainVersion(int version);

    // Configuration files, as the toolbar's Load, Save and Export do them. True when a file was
    // loaded or written. With a path, that file is loaded without asking for one.
    LoadResult loadConfigurationFile(const std::string& path = {});
    bool saveConfigurationFile();
    // Asks for a file password first.
    bool exportConfigurationFile();

    // Starts linkSCOUT (beside this program, else on the PATH); false when it cannot be started.
    bool startDiscoveryUtility();
    // The vendor MAC prefix (six hex digits) of the shipped settings; empty when not shipped.
    std::string vendorMacPrefix() const;
    // The host name of the built-in relay, masked on the console.
    std::string relayHostName() const;

    const StartUp& startUp() const { return m_startUp; }
    const AppPaths& paths() const { return m_startUp.paths; }
    const Settings& settings() const { return m_startUp.settings; }
    const CodePage& codePage() const { return m_codePage; }
    const Key128& fileKey() const { return m_fileKey; }
    Shell& shell() { return m_shell; }
    Scheduler& scheduler() { return m_scheduler; }
    DebugLog& log() { return *m_log; }
    SqlDatabase& database() { return m_database; }
    ParameterStore& store() { return m_store; }
    Credentials& credentials() { return m_credentials; }
    // The device session the front ends drive.
    Session& session() { return m_session; }
    const Session& session() const { return m_session; }
    DeviceLink& link() { return m_link; }
    const DeviceLink& link() const { return m_link; }
    JobSequencer& jobs() { return m_link.sequencer(); }
    ConnectionControl& connection() { return m_connection; }
    FeatureSet& features() { return m_features; }
    DeviceConfigTransfer& transfer() { return m_transfer; }
    FirmwareUpgrader& firmware() { return m_firmware; }
    // The live status record, the status list and the event list, for the Status and Event
    // pages and the CLI.
    LiveDevice& live() { return m_live; }
    // The conversation through the cloud relay; the front ends reach it through session().
    const CloudSession& cloud() const { return m_cloud; }
    // The host name and first address found by the network start-up.
    const NetworkInfo& network() const { return m_network.info(); }
    ConfigFiles& configFiles() { return m_files; }

private:
    // openDatabase without choosing the table: what beginSession's thread does.
    bool openAndResetDatabase();
    // The credentials file follows the device password the device accepted or took.
    void keepDevicePassword(const std::string& password) override;

    StartUp m_startUp;
    Shell& m_shell;
    CodePage m_codePage;
    std::unique_ptr<DebugLog> m_log;
    Scheduler& m_scheduler;
    SqlDatabase m_database;
    ParameterStore m_store;
    Key128 m_fileKey{};
    Credentials m_credentials;
    FeatureSet m_features;
    SerialPort m_serial;
    DeviceLink m_link;
    ConnectionControl m_connection;
    DeviceConfigTransfer m_transfer;
    FirmwareUpgrader m_firmware;
    LiveDevice m_live;
    Session m_session;
    // The link's configuration transfer as registered: the verified write takes the write set
    // before each confirmation.
    WriteConfirmTap m_writeTap;
    NetworkStartup m_network;
    RelayLink m_relay;
    // The Shell of the cloud session and transfer: the verified write follows a cloud write
    // through it.
    CloudShellTap m_cloudShell;
    CloudSession m_cloud;
    CloudTransfer m_cloudTransfer;  // after the cloud session: it attaches itself to it
    LinkConfigFileHost m_fileHost;
    ConfigFiles m_files;
    std::string m_databaseError;
    std::vector<ContactIdEntry> m_contactIds;
    std::unique_ptr<ContactIdTexts> m_contactIdTexts;
    std::future<bool> m_databaseOpening;  // beginSession's opening, until finishSession
};

}  // namespace ostrel
