/*
 * Starts the program either as a window or as a command-line run, depending on the parsed
 * arguments. The window path claims the single instance, starts the core, and opens the dialog
 * from a timer once the event loop runs; closing the dialog shuts down the core and ends the loop.
 * The command path creates no QApplication here.
 */
#include "ScoutApplication.h"

#include "ScoutCli.h"
#include "ScoutCommandLine.h"
#include "ScoutDialog.h"
#include "ScoutIcon.h"
#include "ScoutInstance.h"
#include "ScoutVersion.h"
#include "platform/Clock.h"
#include "ui/QtScheduler.h"

#include <QApplication>
#include <QMessageBox>

#include <filesystem>
#include <iostream>

namespace ostrel::scout {
namespace {

// The core's message boxes (a log file that cannot be created).
class MessageBoxShell final : public Shell {
public:
    // The requested buttons are ignored: the box only informs, and the answer is Ok however it is
    // closed.
    Answer messageBox(const std::string& text, const std::string& title, MessageButtons,
                      MessageIcon icon) override {
        const QString t = QString::fromStdString(title), m = QString::fromStdString(text);
        if (icon == MessageIcon::Error)
            QMessageBox::critical(nullptr, t, m);
        else
            QMessageBox::information(nullptr, t, m);
        return Answer::Ok;
    }
};

std::string currentDirectory() {
    std::error_code ec;
    // The error_code form does not throw, for example when the directory was deleted; "." is used
    // then.
    const auto dir = std::filesystem::current_path(ec);
    return ec ? std::string(".") : dir.string();
}

int runWindow(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kScoutName));
    QApplication::setDesktopFileName(QString::fromLatin1(kScoutProgram));
    QApplication::setWindowIcon(scoutIcon());

    ScoutInstance instance(QString::fromLatin1(kScoutTitle));
    // Claimed before the core starts, so a second start ends here without a core of its own, and
    // still reports success.
    if (!instance.claim()) return kExitSuccess;

    // Declared before the core and the dialog that use them, so they are destroyed after both.
    ui::QtScheduler scheduler;
    SystemClock clock;
    MessageBoxShell shell;
    ScoutOptions options;
    options.workDir = currentDirectory();
    ScoutCore core(scheduler, shell, clock, std::move(options));
    core.startUp();

    ScoutDialog dialog(core);
    instance.setRaiseHandler([&dialog] {
        dialog.showNormal();
        dialog.raise();
        dialog.activateWindow();
    });
    scheduler.setTimerHandler(kOpenDialogTimer, [&](int) {
        // Stopped first because exec() runs its own event loop, in which a timer still running
        // could enter this handler again.
        scheduler.stopTimer(kOpenDialogTimer);
        dialog.exec();
        core.shutDown();
        QApplication::quit();
    });
    // The dialog waits for the timer because quit() has no effect before qapp.exec() is running.
    scheduler.startTimer(kOpenDialogTimer, kOpenDialogDelayMs);
    qapp.exec();
    // The handler refers to locals of this function, so it is removed before they are destroyed.
    scheduler.setTimerHandler(kOpenDialogTimer, {});
    return kExitSuccess;
}

}  // namespace

int runLinkScout(int argc, char** argv) {
    std::string error;
    // The program name in argv[0] is left out.
    const auto command =
        parseScoutCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!command) {
        std::cerr << "linkscout: " << error << "\n\n" << kScoutUsage;
        return kExitUsage;
    }
    switch (command->action) {
        case ScoutCommand::Action::Help:
            std::cout << kScoutUsage;
            return kExitSuccess;
        case ScoutCommand::Action::Window:
            return runWindow(argc, argv);
        default:
            return runScoutCommand(*command, currentDirectory());
    }
}

}  // namespace ostrel::scout
