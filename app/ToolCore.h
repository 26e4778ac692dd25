#pragma once
// The composition root of OSTREL Tool without a window: creates every subsystem once (settings
// and paths, debug logs, the parameter database and store, the credentials, the USB device link
// with its connection control, the configuration reader and writer, the progress window logic
// and the configuration files) and wires them together. It is the device link's hooks object:
// each hook forwards to the module that owns the work.
//
// The GUI builds it with the Qt scheduler and the window as Shell, the CLI with a real-time
// LoopScheduler and a terminal Shell, the tests with a virtual-time LoopScheduler and a
// recording Shell; all of them run the same jobs. Everything runs on the scheduler's thread.
#include "cloud/Credentials.h"
#include "cloud/EncryptedBuffer.h"
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/StartUp.h"
#include "device/ConfigReader.h"
#include "device/ConfigWriter.h"
#include "device/ConnectionControl.h"
#include "device/DeviceHooks.h"
#include "device/DeviceLink.h"
#include "device/ProgressWindow.h"
#include "files/ConfigFile.h"
#include "files/LinkConfigFileHost.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class Clock;
class Scheduler;
class Shell;

class ToolCore final : public DeviceHooks, private ConfigReadTarget, private WriteSetSource {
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

    // The four-character Contact ID codes with their text in the language of [SYSTEM] Lang, for
    // the event code picker; loaded once at start-up.
    struct ContactIdEntry {
        std::string code;
        std::string text;
    };
    bool loadContactIdList();
    const std::vector<ContactIdEntry>& contactIds() const { return m_contactIds; }

    // The main version of the link; the current parameter table follows it.
    int mainVersion() { return m_link.state().version(); }
    void setMainVersion(int version);

    // USB ports: the port list of the Connection page (ListPorts), the chosen port ([SERIAL]
    // Port) and the port watch, which looks once at once and then every 500 ms.
    std::vector<int> listPorts();
    int chosenPort() const;
    void choosePort(int number);
    void startPortWatch();

    // The device password the link sends with "config" (the Connection page's field).
    const std::string& devicePassword() { return m_link.state().devicePassword; }
    void setDevicePassword(const std::string& password);
    // Set Defaults (USB only): asks "Are you sure you want to set device parameters to
    // default?"; on Yes clears the values of the current table and starts job 17.
    bool startSetDefaults();
    // Set Password: asks for the new device password through the Shell and starts job 10.
    bool startSetDevicePassword();
    // The factory write (job 13): the manufacturing text (type and date code) and the MAC text.
    void startFactoryWrite(const std::string& manufacturing, const std::string& mac);
    // "config" with the device password (the console's CONFIG MODE button).
    void sendConfigMode();
    // The vendor MAC prefix (six hex digits) of the shipped settings; empty when not shipped.
    std::string vendorMacPrefix() const;
    // The host name of the built-in relay, masked on the console.
    std::string relayHostName() const;

    // Configuration files. Load asks for a file and loads it; a first-generation file loaded
    // while a second-generation device is connected is converted to the second main version
    // (after the message "The file version is older than ..."). Save writes with the program
    // password; Export asks for a file password first. True when a file was loaded or written.
    bool loadConfigurationFile();
    bool saveConfigurationFile();
    bool exportConfigurationFile();

    // Reads the credentials file again (after the Program settings dialog ended with OK).
    bool reloadCredentials();
    // Starts linkSCOUT (beside this program, else on the PATH); false when it cannot be started.
    bool startDiscoveryUtility();
    // Set Defaults without the question: the values of the current table become NULL and job
    // 17 starts.
    void startSetDefaultsJob();

    // The USB jobs the buttons start.
    bool connect() { return m_connection.connect(); }
    void disconnect() { m_connection.disconnect(); }
    void toggleConnection() { m_connection.toggle(); }
    void startRead() { m_link.sequencer().startRead(); }
    // Asks "Are you sure you are modifying the device?"; false when the user says No.
    bool startWrite() { return m_link.sequencer().startWrite(); }
    void startReset() { m_link.sequencer().startReset(); }
    void abortJob() { m_link.sequencer().abortJob(); }
    // Closing the program: abort the job (leaving configuration mode), close the port and the
    // logs. Nothing is saved.
    void shutdown();

    const StartUp& startUp() const { return m_startUp; }
    const AppPaths& paths() const { return m_startUp.paths; }
    const Settings& settings() const { return m_startUp.settings; }
    const CodePage& codePage() const { return m_codePage; }
    DebugLog& log() { return *m_log; }
    SqlDatabase& database() { return m_database; }
    ParameterStore& store() { return m_store; }
    Credentials& credentials() { return m_credentials; }
    DeviceLink& link() { return m_link; }
    ConnectionControl& connection() { return m_connection; }
    ProgressWindow& progress() { return m_progress; }
    ConfigReader& configReader() { return m_reader; }
    ConfigWriter& configWriter() { return m_writer; }
    ConfigFiles& configFiles() { return m_files; }

    // DeviceHooks: the device link's calls, each forwarded to its module.
    void useParameterTable(int mainVersion) override;
    void readConfigFrameV1(ReplyBuffer& buffer) override;
    void readConfigFrameV2(ReplyBuffer& buffer) override;
    void openProgressWindowSoon(ProgressKind kind, int delayMs) override;
    bool sendNextWriteLine() override;
    void markWritten() override;
    void autosave() override;

private:
    // ConfigReadTarget
    bool applyDeviceConfiguration(std::string_view text, int jobCode) override;
    void continueUpgradeAfterConfigRead() override;
    // WriteSetSource
    bool selectParametersToWrite(std::vector<WriteRow>& rows) override;

    void convertLoadedValuesToMainVersion2();
    bool selectContactIds(const std::string& languageColumn, ResultSet& rows);

    StartUp m_startUp;
    Shell& m_shell;
    CodePage m_codePage;
    std::unique_ptr<DebugLog> m_log;
    Scheduler& m_scheduler;
    SqlDatabase m_database;
    ParameterStore m_store;
    Key128 m_fileKey{};
    Credentials m_credentials;
    DeviceLink m_link;
    ConnectionControl m_connection;
    ProgressWindow m_progress;
    ConfigReader m_reader;
    ConfigWriter m_writer;
    LinkConfigFileHost m_fileHost;
    ConfigFiles m_files;
    ResultSet m_writeSet;
    std::string m_databaseError;
    std::vector<ContactIdEntry> m_contactIds;
};

}  // namespace ostrel
