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
};

}  // namespace ostrel
