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
#include "platform/ProgramLauncher.h"

#include <QApplication>

namespace ostrel::ui {
namespace {

// The core as the window sees it, made of the program's subsystems. Pieces whose subsystem
// has not landed yet are marked TODO and keep the harmless defaults of AppCore.
class CoreWiring final : public AppCore {
public:
    CoreWiring(StartUp& startUp, Shell& shell, const Clock& clock, Scheduler& scheduler)
        : m_startUp(startUp),
          m_shell(shell),
          m_clock(clock),
          m_scheduler(scheduler),
          m_codePage(startUp.settings.get(settings::kSystemCodePage)) {
        CredentialDefaults defaults;
        loadCredentialDefaults(startUp.settings, defaults);
        loadFileKey(startUp.settings, m_fileKey);
        m_credentials = std::make_unique<Credentials>(startUp.paths.systemDef, m_fileKey, defaults, m_codePage);
        m_credentials->read();
        m_relayHost = startUp.settings.get(settings::kDefaultRelayHost);
        AppCore::setDevicePassword(m_credentials->items().devicePassword);
    }

    void openLogs() override {
        if (!m_log) m_log = createDebugLog(m_startUp, m_shell, m_clock);
        m_log->open(true, &m_scheduler);
    }
    void closeLogs() override {
        if (m_log) m_log->close(true);
    }

    // TODO(store): open the parameter database, reset both tables, load the Contact ID list
    // and select the table of the main version.

    // TODO(device): the link state, the port list, DeviceConnected/DeviceDisconnected and the
    // job starts.

    std::string relayHostName() const override { return m_relayHost; }

    // Credentials.
    std::string programPassword() const override { return m_credentials->items().programPassword; }
    std::string defaultPassword() const override { return m_credentials->defaults().password; }
    void setProgramPassword(const std::string& password) override { m_credentials->setProgramPassword(password); }
    CustomRelayView customRelay() const override {
        const CredentialItems& items = m_credentials->items();
        return {items.customRelayEnabled, items.customRelayIp, items.customRelayPort, items.customRelayKey};
    }
    void setCustomRelay(const CustomRelayView& relay) override {
        m_credentials->setCustomRelay(relay.enabled, relay.ip, relay.port, relay.key);
    }
    void writeCredentials() override { m_credentials->write(); }
    void readCredentials() override {
        m_credentials->read();
        AppCore::setDevicePassword(m_credentials->items().devicePassword);
    }

    bool startDiscoveryUtility() override { return startProgram("linkscout", m_startUp.paths.programDir); }

private:
    StartUp& m_startUp;
    Shell& m_shell;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    CodePage m_codePage;
    Key128 m_fileKey{};
    std::unique_ptr<Credentials> m_credentials;
    std::unique_ptr<DebugLog> m_log;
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
