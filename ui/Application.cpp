#include "Application.h"

#include "Dialogs.h"
#include "DrawingResources.h"
#include "FontDatabaseWarmUp.h"
#include "MainWindow.h"
#include "QtScheduler.h"
#include "SingleInstance.h"
#include "TintedIcon.h"
#include "ToolTipTiming.h"
#include "app/ToolCore.h"
#include "core/AppPathsResolver.h"
#include "platform/Clock.h"
#include "platform/ProgramLauncher.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace ostrel::ui {
namespace {

// Forwards to the window once it exists; the core is made before the window.
class ShellRelay final : public Shell {
public:
    Shell* target = nullptr;
    void setTopStatus(int c, const std::string& t) override {
        if (target) target->setTopStatus(c, t);
    }
    void setBottomStatus(int c, const std::string& t) override {
        if (target) target->setBottomStatus(c, t);
    }
    Answer messageBox(const std::string& text, const std::string& title, MessageButtons b,
                      MessageIcon i) override {
        return target ? target->messageBox(text, title, b, i)
                      : Shell::messageBox(text, title, b, i);
    }
    void openProgress(ProgressKind k, std::function<void()> cancel) override {
        if (target) target->openProgress(k, std::move(cancel));
    }
    void setProgress(int p) override {
        if (target) target->setProgress(p);
    }
    void closeProgress() override {
        if (target) target->closeProgress();
    }
    bool isProgressOpen() const override { return target && target->isProgressOpen(); }
    void openFirmwareWindow(std::function<void()> cancel) override {
        if (target) target->openFirmwareWindow(std::move(cancel));
    }
    void showFirmwareStep(int step, int position, int range, int percent) override {
        if (target) target->showFirmwareStep(step, position, range, percent);
    }
    void enableFirmwareCancel(bool e) override {
        if (target) target->enableFirmwareCancel(e);
    }
    void closeFirmwareWindow() override {
        if (target) target->closeFirmwareWindow();
    }
    void showConsoleText(const std::string& t) override {
        if (target) target->showConsoleText(t);
    }
    void refreshPage(int p) override {
        if (target) target->refreshPage(p);
    }
    void refreshTitle() override {
        if (target) target->refreshTitle();
    }
    void enableDeviceButtons(bool e) override {
        if (target) target->enableDeviceButtons(e);
    }
    void enableCloudButtons(bool e) override {
        if (target) target->enableCloudButtons(e);
    }
    std::string chooseOpenFile(const FileChoice& c) override {
        return target ? target->chooseOpenFile(c) : std::string();
    }
    std::string chooseSaveFile(const FileChoice& c) override {
        return target ? target->chooseSaveFile(c) : std::string();
    }
    std::optional<std::string> askPassword(PasswordPrompt p) override {
        return target ? target->askPassword(p) : std::nullopt;
    }
    int currentPage() const override { return target ? target->currentPage() : -1; }
    void setConnectionFaces(bool c) override {
        if (target) target->setConnectionFaces(c);
    }
    void enableConnectButtons(bool e) override {
        if (target) target->enableConnectButtons(e);
    }
    void refreshPortList() override {
        if (target) target->refreshPortList();
    }
    void refreshIdentity() override {
        if (target) target->refreshIdentity();
    }
    void refreshFileIdentity() override {
        if (target) target->refreshFileIdentity();
    }
    void showPasswordState(bool w) override {
        if (target) target->showPasswordState(w);
    }
    void focusDevicePassword() override {
        if (target) target->focusDevicePassword();
    }
    void setDevicePasswordField(const std::string& p) override {
        if (target) target->setDevicePasswordField(p);
    }
    void setDeviceLogCheckBox(bool e) override {
        if (target) target->setDeviceLogCheckBox(e);
    }
    void jobFinished(const JobResult& r) override {
        if (target) target->jobFinished(r);
    }
};

// The start-up steps; the icons of the first paint (in the program folder) decode from their
// beginning on, while the start-up, the core and the window are made.
StartUp startUpDecodingIcons(StartUpOptions options) {
    if (options.programDir.empty()) options.programDir = executableFolder();
    const AppPaths programFiles = appPathsFor(options.programDir, options.programDir);
    prefetchIcons(QString::fromStdString(programFiles.iconDir), MainWindow::firstPaintIcons());
    return runStartUp(options);
}

}  // namespace

struct Application::Parts {
    // First: the font database fills while the start-up steps, the core and the window are
    // made, so that the window's first font match does not wait for it.
    FontDatabaseWarmUp fontWarmUp;
    ApplicationOptions options;
    SystemClock clock;
    QtScheduler scheduler;
    ShellRelay shell;
    Dialogs dialogs;
    DrawingResources resources;
    ToolCore core;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<MainWindow> window;

    explicit Parts(ApplicationOptions o)
        : options(std::move(o)),
          core(scheduler, shell, clock, startUpDecodingIcons(options.startUp)) {}
};

Application::Application(ApplicationOptions options)
    : m(std::make_unique<Parts>(std::move(options))) {}

Application::~Application() {
    if (m->window && !m->window->hasExited()) m->window->exitSequence();
    m->shell.target = nullptr;
    m->window.reset();
    dropPrefetchedIcons();
}

bool Application::claimInstance() {
    m->instance = std::make_unique<SingleInstance>(
        QString::fromStdString(m->core.startUp().windowTitle), m->options.instanceFolder);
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
    setup.iconDir = QString::fromStdString(m->core.startUp().paths.iconDir);
    setup.versionText = QString::fromStdString(m->core.startUp().versionText);
    setup.baseTitle = QString::fromStdString(m->core.startUp().windowTitle);
    m->window = std::make_unique<MainWindow>(m->core, m->core.settings(), m->scheduler,
                                             m->resources, m->dialogs, setup);
    m->shell.target = m->window.get();
    if (!m->window->start()) return false;
    m->window->show();
    return true;
}

MainWindow& Application::window() {
    return *m->window;
}
Dialogs& Application::dialogs() {
    return m->dialogs;
}
const StartUp& Application::startUp() const {
    return m->core.startUp();
}
ParameterStore& Application::parameterStore() {
    return m->core.store();
}
ToolCore& Application::core() {
    return m->core;
}

bool hasGraphicalSession(const char* platform, const char* display, const char* wayland) {
    if (platform && *platform) return true;  // the user chose a platform plugin (offscreen, ...)
    return (display && *display) || (wayland && *wayland);
}

int runOstrelTool(int argc, char** argv) {
    if (!hasGraphicalSession(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                             std::getenv("WAYLAND_DISPLAY"))) {
        std::fprintf(stderr,
                     "ostrel-tool: a graphical session is needed (no display found); "
                     "ostrel-cli does the same jobs without one.\n");
        return 1;
    }
    QApplication qapp(argc, argv);
    QApplication::setStyle(new ToolTipTiming(QApplication::style()->name()));
    QApplication::setApplicationName(QStringLiteral("OSTREL Tool"));
    QApplication::setDesktopFileName(QStringLiteral("ostrel-tool"));
    Application app;
    if (!app.claimInstance()) {
        std::fprintf(stderr,
                     "ostrel-tool: OSTREL Tool is already running; its window was raised.\n");
        return 0;
    }
    if (!app.start()) return 0;
    QObject::connect(&qapp, &QApplication::lastWindowClosed, &qapp, &QApplication::quit);
    return qapp.exec();
}

}  // namespace ostrel::ui
