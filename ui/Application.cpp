#include "Application.h"

#include "MainWindow.h"
#include "app/ToolCore.h"
#include "core/AppPathsResolver.h"
#include "core/VersionText.h"
#include "platform/Clock.h"
#include "platform/ProgramLauncher.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/ports/QtScheduler.h"
#include "ui/ports/SingleInstance.h"
#include "ui/widgets/DrawingResources.h"
#include "ui/widgets/FontDatabaseWarmUp.h"
#include "ui/widgets/TintedIcon.h"
#include "ui/widgets/ToolTipTiming.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace ostrel::ui {
namespace {

// The start-up steps; the icons of the first paint (in the program folder) decode from their
// beginning on, while the start-up, the core and the window are made.
StartUp startUpDecodingIcons(StartUpOptions options) {
    if (options.programDir.empty()) options.programDir = executableFolder();
    const AppPaths programFiles = appPathsFor(options.programDir, options.programDir);
    prefetchIcons(QString::fromStdString(programFiles.iconDir), MainWindow::firstPaintIcons());
    return runStartUp(options);
}

constexpr const char* kUsage =
    "Usage: ostrel-tool [--help | --version]\n"
    "\n"
    "OSTREL Tool, the desktop program: configures an OSTREL alarm event communicator over USB\n"
    "or through the cloud relay, one device at a time. Without arguments it opens its window.\n"
    "\n"
    "  --help, -h   print this text and end\n"
    "  --version    print the version and end\n"
    "\n"
    "One window per user and version: a second start by the same user on this machine, from\n"
    "any display or session, asks the running window to come to the front and ends with\n"
    "exit code 0. The lock file and socket that say so are named after the window title, in\n"
    "the user's runtime folder (XDG_RUNTIME_DIR).\n"
    "\n"
    "It needs a graphical session; without a display it says so in one line and ends with\n"
    "exit code 1. ostrel-cli does the same jobs without a window.\n"
    "\n"
    "Files: the program folder (the folder of the executable, /usr/lib/ostrel when installed)\n"
    "holds data.db, ICON/ and defaults.ini (the shipped settings), and FW/ when installed;\n"
    "the working directory is OSTREL in the documents folder (XDG_DOCUMENTS_DIR, else\n"
    "~/Documents), with init.ini, FW/, LOG/ and QXF/AutoSave.\n";

// --help and --version are answered before anything else, display or not; nullopt: the
// window starts (other arguments are left to Qt, as they always were).
std::optional<int> answerInformationOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("ostrel-tool %.*s\n", static_cast<int>(kVersionText.size()),
                        kVersionText.data());
            return 0;
        }
    }
    return std::nullopt;
}

WindowSetup windowSetupOf(const StartUp& startUp) {
    WindowSetup setup;
    setup.iconDir = QString::fromStdString(startUp.paths.iconDir);
    setup.versionText = QString::fromStdString(startUp.versionText);
    setup.baseTitle = QString::fromStdString(startUp.windowTitle);
    return setup;
}

}  // namespace

struct Application::Parts {
    // First: the font database fills while the start-up steps, the core and the window are
    // made, so that the window's first font match does not wait for it.
    FontDatabaseWarmUp fontWarmUp;
    ApplicationOptions options;
    SystemClock clock;
    QtScheduler scheduler;
    Dialogs dialogs;
    DrawingResources resources;
    const StartUp startUp;
    // The window is made before the core and is its Shell and Prompt from the core's first call
    // on: there is no time in which the core runs without a window, so nothing stands in for
    // one and no question is answered by anybody but the user. The window keeps a reference to
    // the core made right after it; it uses the core from start() on.
    std::unique_ptr<MainWindow> window;
    ToolCore core;
    std::unique_ptr<SingleInstance> instance;
    bool started = false;

    explicit Parts(ApplicationOptions o)
        : options(std::move(o)),
          startUp(startUpDecodingIcons(options.startUp)),
          window(std::make_unique<MainWindow>(core, startUp.settings, scheduler, resources, dialogs,
                                              windowSetupOf(startUp))),
          core(scheduler, *window, clock, startUp) {}
};

Application::Application(ApplicationOptions options)
    : m(std::make_unique<Parts>(std::move(options))) {}

Application::~Application() {
    if (m->started && !m->window->hasExited()) m->window->exitSequence();
    // The pages leave the core's modules before the core goes; the core's own end (the
    // database opening joined, the closed port and logs) asks the Shell nothing.
    m->window.reset();
    dropPrefetchedIcons();
}

bool Application::claimInstance() {
    m->instance = std::make_unique<SingleInstance>(
        QString::fromStdString(m->core.startUp().windowTitle), m->options.instanceFolder);
    if (!m->instance->claim()) return false;
    m->instance->setRaiseHandler([this] {
        if (!m->started) return;
        m->window->showNormal();
        m->window->raise();
        m->window->activateWindow();
    });
    return true;
}

bool Application::start() {
    m->started = true;
    if (!m->window->start()) return false;
    m->window->show();
    return true;
}

// May be called only after start(), since the window does not exist before.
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

int runOstrelTool(int argc, char** argv) {
    if (const std::optional<int> answered = answerInformationOption(argc, argv)) return *answered;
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
