#include "Application.h"

#include "AppCore.h"
#include "Dialogs.h"
#include "DrawingResources.h"
#include "MainWindow.h"
#include "QtScheduler.h"
#include "SingleInstance.h"
#include "ToolTipTiming.h"
#include "cloud/Credentials.h"
#include "cloud/Keys.h"
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "device/Commands.h"
#include "device/ConnectionControl.h"
#include "device/DeviceLink.h"
#include "device/PortList.h"
#include "platform/PortHolders.h"
#include "platform/ProgramLauncher.h"
#include "device/ConfigReader.h"
#include "device/ConfigWriter.h"
#include "device/ProgressWindow.h"
#include "files/ConfigFile.h"
#include "files/LinkConfigFileHost.h"
#include "store/ParameterStore.h"
#include "store/ResultSet.h"
#include "store/SqlDatabase.h"

#include <filesystem>

#include <QApplication>

namespace ostrel::ui {
namespace {

// The parameter store as the configuration reader and writer see it.
class StoreForLink final : public ConfigReadTarget, public WriteSetSource {
public:
    explicit StoreForLink(ParameterStore& store) : m_store(store) {}
    bool applyDeviceConfiguration(std::string_view text, int jobCode) override {
        return m_store.applyConfigurationText(text, ConfigSource::Device, jobCode);
    }
    // TODO(store/conversion): job 8 with the main-version change converts the first-generation
    // parameters and sends the drive format command (firmware upgrade work).
    bool selectParametersToWrite(std::vector<WriteRow>& rows) override {
        ResultSet set;
        if (!m_store.selectParametersToWrite(set)) return false;
        rows.clear();
        for (int r = 1; r <= set.rowCount(); ++r)
            rows.push_back({set.cellText(r, 1), set.cellText(r, 2), set.cellText(r, 3), set.cellText(r, 4),
                            set.cellNumber(r, 5) != 0});
        return !rows.empty();
    }

private:
    ParameterStore& m_store;
};

// What the device dialogue hands on to the modules built on it. Pieces whose module has not
// landed yet are marked TODO and do nothing.
class HooksWiring final : public DeviceHooks {
public:
    struct Modules {
        ParameterStore* store = nullptr;
        ConfigReader* reader = nullptr;
        ConfigWriter* writer = nullptr;
        ProgressWindow* progress = nullptr;
        ConfigFiles* files = nullptr;
    };
    void attach(Modules modules) { m = modules; }

    void useParameterTable(int mainVersion) override {
        if (m.store) m.store->setMainVersion(mainVersion);
    }
    void readConfigFrameV1(ReplyBuffer& buffer) override {
        if (m.reader) m.reader->readFrameV1(buffer);
    }
    void readConfigFrameV2(ReplyBuffer& buffer) override {
        if (m.reader) m.reader->readFrameV2(buffer);
    }
    void openProgressWindowSoon(ProgressKind kind, int delayMs) override {
        if (m.progress) m.progress->openSoon(kind, delayMs);
    }
    bool sendNextWriteLine() override { return m.writer && m.writer->sendNextWriteLine(); }
    void markWritten() override {
        if (m.store) m.store->markWritten();
    }
    void autosave() override {
        if (m.files) m.files->autosave();
    }
    // TODO(status, event and firmware pages): their hooks come with their own work.

private:
    Modules m;
};

// The core as the window sees it, made of the program's subsystems.
class CoreWiring final : public AppCore {
public:
    CoreWiring(StartUp& startUp, Shell& shell, const Clock& clock, Scheduler& scheduler)
        : m_startUp(startUp),
          m_shell(shell),
          m_scheduler(scheduler),
          m_codePage(startUp.settings.get(settings::kSystemCodePage)),
          m_fileKey(fileKeyOf(startUp.settings)),
          m_credentials(startUp.paths.systemDef, m_fileKey, credentialDefaultsOf(startUp.settings), m_codePage),
          m_log(createDebugLog(startUp, shell, clock)),
          m_database(shell, *m_log),
          m_store(m_database, shell, m_codePage, startUp.settings.get(settings::kSystemToolVer)),
          m_link(scheduler, shell, startUp.settings, m_log.get(), m_hooks),
          m_connection(m_link),
          m_progress(m_link.context(), m_link.sequencer()),
          m_storeForLink(m_store),
          m_reader(m_link.context(), m_storeForLink, m_progress, startUp.paths.getConfigIni),
          m_writer(m_link.context(), m_storeForLink, m_codePage, startUp.paths.writeSetIni),
          m_fileHost(m_link, m_credentials, m_store),
          m_files(m_database, m_store, shell, m_codePage, m_fileKey, startUp.paths, clock, m_fileHost) {
        m_credentials.read();
        m_relayHost = startUp.settings.get(settings::kDefaultRelayHost);
        m_link.state().devicePassword = m_credentials.items().devicePassword;
        m_hooks.attach({&m_store, &m_reader, &m_writer, &m_progress, &m_files});
    }

    ~CoreWiring() override { m_database.close(); }

    ParameterStore& store() { return m_store; }

    void openLogs() override { m_log->open(true, &m_scheduler); }
    void closeLogs() override { m_log->close(true); }

    // Parameter store.
    bool openDatabase(std::string& error) override {
        const AppPaths& paths = m_startUp.paths;
        if (m_database.open(paths.dataDb, paths.collationLib)) return true;
        std::error_code ec;
        error = std::filesystem::exists(paths.dataDb, ec) ? "SQLITE OPEN: " + paths.dataDb
                                                          : "Database is not exists!";
        return false;
    }
    void resetParameterTables() override { m_store.resetAtStartUp(); }
    // TODO(event page): the four-digit Contact ID list is loaded with the Event page.
    void loadContactIdList() override {}
    int mainVersion() const override { return m_link.state().version(); }
    void setMainVersion(int version) override { m_link.state().mainVersion.store(version); }
    void selectTableForMainVersion() override { m_store.setMainVersion(mainVersion()); }

    // Link state.
    bool usbConnected() const override { return m_link.isPortOpen(); }
    bool cloudConnected() const override { return m_hooks.isCloudConnected(); }
    int jobCode() const override { return m_link.state().job(); }
    bool wrongPassword() const override { return m_link.state().wrongPassword; }

    std::vector<int> listPorts() override {
        const LinkState& s = m_link.state();
        const PortListing listing =
            ostrel::listPorts(m_startUp.settings, s.mainVersionChange, s.reconnectAfterReset, probeNode, m_log.get());
        if (listing.startAutoConnect)
            m_scheduler.startTimer(timer::kAutoReconnect, ConnectionControl::kAutoReconnectMs);
        return listing.numbers;
    }
    int chosenPort() const override { return m_startUp.settings.get(settings::kSerialPort); }
    void choosePort(int number) override { m_startUp.settings.set(settings::kSerialPort, number); }
    void startPortWatch() override {
        m_connection.startPortWatch();
        m_connection.onPortWatch();
    }
    void toggleConnection() override { m_connection.toggle(); }

    // Jobs.
    void startRead() override { m_link.sequencer().startRead(); }
    bool startWrite() override { return m_link.sequencer().startWrite(); }
    void startReset() override { m_link.sequencer().startReset(); }
    void startSetDefaults() override {
        m_store.clearValues(m_store.currentTable());
        m_link.state().defaultsApplied = false;
        m_link.sequencer().startJob(job::kSetDefaults);
    }
    void startSetDevicePassword(const std::string& newPassword) override {
        m_link.state().newDevicePassword = newPassword;
        m_link.sequencer().startJob(job::kDevicePassword);
    }
    void startFactoryWrite(const FactoryRecord& record) override {
        LinkState& s = m_link.state();
        s.factoryManufacture = record.manufacturing;
        s.factoryMac = record.mac;
        m_link.identity().clear();
        m_link.sequencer().startJob(job::kFactoryMac);
    }
    void sendConfigMode() override { m_link.sender().sendConfig(); }
    void abortJob() override { m_link.sequencer().abortJob(); }
    void shutdownLink() override { m_link.closePort(); }

    std::string devicePassword() const override { return m_link.state().devicePassword; }
    void setDevicePassword(const std::string& password) override {
        m_link.state().devicePassword = password.substr(0, LinkState::kMaxPasswordLength);
    }

    void sendTypedLine(const std::string& line) override { m_link.sendTypedLine(line); }
    std::string relayHostName() const override { return m_relayHost; }

    IdentityView deviceIdentity() const override { return view(m_link.identity()); }
    IdentityView fileIdentity() const override { return view(m_files.fileIdentity()); }
    void clearDeviceIdentity() override { m_link.identity().clear(); }

    // Configuration files.
    bool loadConfigurationFile() override { return m_files.load(); }
    // TODO(store/conversion): the conversion of loaded first-generation values to the second
    // main version comes with the conversion work.
    void saveConfigurationFile(const std::string& filePassword) override { m_files.save(false, filePassword); }

    // Credentials.
    std::string programPassword() const override { return m_credentials.items().programPassword; }
    std::string defaultPassword() const override { return m_credentials.defaults().password; }
    void setProgramPassword(const std::string& password) override { m_credentials.setProgramPassword(password); }
    CustomRelayView customRelay() const override {
        const CredentialItems& items = m_credentials.items();
        return {items.customRelayEnabled, items.customRelayIp, items.customRelayPort, items.customRelayKey};
    }
    void setCustomRelay(const CustomRelayView& relay) override {
        m_credentials.setCustomRelay(relay.enabled, relay.ip, relay.port, relay.key);
    }
    void writeCredentials() override { m_credentials.write(); }
    void readCredentials() override { m_credentials.read(); }

    // TODO(cloud): the cloud identifier of the typed device ID and the vendor MAC prefix.

    bool startDiscoveryUtility() override { return startProgram("linkscout", m_startUp.paths.programDir); }

private:
    static IdentityView view(const DeviceIdentity& id) {
        return {id.deviceId, id.serialNumber, id.firmwareVersion, id.version, id.build,
                id.ethernetMac, id.wifiMac, id.imei, id.ccid1, id.ccid2};
    }

    static Key128 fileKeyOf(const Settings& settings) {
        Key128 key{};
        loadFileKey(settings, key);
        return key;
    }
    static CredentialDefaults credentialDefaultsOf(const Settings& settings) {
        CredentialDefaults defaults;
        loadCredentialDefaults(settings, defaults);
        return defaults;
    }

    StartUp& m_startUp;
    Shell& m_shell;
    Scheduler& m_scheduler;
    CodePage m_codePage;
    Key128 m_fileKey;
    Credentials m_credentials;
    std::unique_ptr<DebugLog> m_log;
    SqlDatabase m_database;
    ParameterStore m_store;
    HooksWiring m_hooks;
    mutable DeviceLink m_link;  // its accessors are not const
    ConnectionControl m_connection;
    ProgressWindow m_progress;
    StoreForLink m_storeForLink;
    ConfigReader m_reader;
    ConfigWriter m_writer;
    LinkConfigFileHost m_fileHost;
    ConfigFiles m_files;
    std::string m_relayHost;
};

// Forwards to the window once it exists; the core is made before the window.
class ShellRelay final : public Shell {
public:
    Shell* target = nullptr;
    void setTopStatus(int c, const std::string& t) override { if (target) target->setTopStatus(c, t); }
    void setBottomStatus(int c, const std::string& t) override { if (target) target->setBottomStatus(c, t); }
    Answer messageBox(const std::string& text, const std::string& title, MessageButtons b, MessageIcon i) override {
        return target ? target->messageBox(text, title, b, i) : Shell::messageBox(text, title, b, i);
    }
    void openProgress(ProgressKind k, std::function<void()> cancel) override {
        if (target) target->openProgress(k, std::move(cancel));
    }
    void setProgress(int p) override { if (target) target->setProgress(p); }
    void closeProgress() override { if (target) target->closeProgress(); }
    bool isProgressOpen() const override { return target && target->isProgressOpen(); }
    void showConsoleText(const std::string& t) override { if (target) target->showConsoleText(t); }
    void refreshPage(int p) override { if (target) target->refreshPage(p); }
    void refreshTitle() override { if (target) target->refreshTitle(); }
    void enableDeviceButtons(bool e) override { if (target) target->enableDeviceButtons(e); }
    void enableCloudButtons(bool e) override { if (target) target->enableCloudButtons(e); }
    std::string chooseOpenFile(const FileChoice& c) override { return target ? target->chooseOpenFile(c) : std::string(); }
    std::string chooseSaveFile(const FileChoice& c) override { return target ? target->chooseSaveFile(c) : std::string(); }
    std::optional<std::string> askPassword(PasswordPrompt p) override {
        return target ? target->askPassword(p) : std::nullopt;
    }
    int currentPage() const override { return target ? target->currentPage() : -1; }
    void setConnectionFaces(bool c) override { if (target) target->setConnectionFaces(c); }
    void enableConnectButtons(bool e) override { if (target) target->enableConnectButtons(e); }
    void refreshPortList() override { if (target) target->refreshPortList(); }
    void refreshIdentity() override { if (target) target->refreshIdentity(); }
    void showPasswordState(bool w) override { if (target) target->showPasswordState(w); }
    void focusDevicePassword() override { if (target) target->focusDevicePassword(); }
    void setDevicePasswordField(const std::string& p) override { if (target) target->setDevicePasswordField(p); }
    void setDeviceLogCheckBox(bool e) override { if (target) target->setDeviceLogCheckBox(e); }
};

}  // namespace

struct Application::Parts {
    ApplicationOptions options;
    StartUp startUp;
    SystemClock clock;
    QtScheduler scheduler;
    ShellRelay shell;
    Dialogs dialogs;
    std::unique_ptr<DrawingResources> resources;
    std::unique_ptr<CoreWiring> core;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<MainWindow> window;

    explicit Parts(ApplicationOptions o) : options(std::move(o)), startUp(runStartUp(options.startUp)) {}
};

Application::Application(ApplicationOptions options) : m(std::make_unique<Parts>(std::move(options))) {
    m->resources = std::make_unique<DrawingResources>();
    m->core = std::make_unique<CoreWiring>(m->startUp, m->shell, m->clock, m->scheduler);
}

Application::~Application() {
    if (m->window && !m->window->hasExited()) m->window->exitSequence();
    m->shell.target = nullptr;
    m->window.reset();
}

bool Application::claimInstance() {
    m->instance = std::make_unique<SingleInstance>(QString::fromStdString(m->startUp.windowTitle),
                                                   m->options.instanceFolder);
    if (!m->instance->claim()) return false;
    m->instance->setRaiseHandler([this] {
        if (!m->window) return;
        m->window->showNormal();
        m->window->raise();
        m->window->activateWindow();
    });
    return true;
}

bool Application::start() {
    WindowSetup setup;
    setup.iconDir = QString::fromStdString(m->startUp.paths.iconDir);
    setup.versionText = QString::fromStdString(m->startUp.versionText);
    setup.baseTitle = QString::fromStdString(m->startUp.windowTitle);
    m->window = std::make_unique<MainWindow>(*m->core, m->startUp.settings, m->scheduler, *m->resources,
                                             m->dialogs, setup);
    m->shell.target = m->window.get();
    if (!m->window->start()) return false;
    m->window->show();
    return true;
}

MainWindow& Application::window() { return *m->window; }
Dialogs& Application::dialogs() { return m->dialogs; }
const StartUp& Application::startUp() const { return m->startUp; }
ParameterStore& Application::parameterStore() { return m->core->store(); }

int runOstrelTool(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setStyle(new ToolTipTiming(QApplication::style()->name()));
    QApplication::setApplicationName(QStringLiteral("OSTREL Tool"));
    QApplication::setDesktopFileName(QStringLiteral("ostrel-tool"));
    Application app;
    if (!app.claimInstance()) return 0;
    if (!app.start()) return 0;
    QObject::connect(&qapp, &QApplication::lastWindowClosed, &qapp, &QApplication::quit);
    return qapp.exec();
}

}  // namespace ostrel::ui
