/*
 * Chooses from the command line between printing a text, running a command without a window and
 * opening the dialog. For the window, runWindow checks for a display, creates the Qt application,
 * claims the single instance and starts the core. A timer then opens the dialog from inside the
 * event loop, and closing the dialog shuts the core down and ends the loop. Both the window and
 * the command runs take the current directory as the core's working folder.
 */
#include "ScoutApplication.h"

#include "ScoutCli.h"
#include "ScoutCommandLine.h"
#include "ScoutDialog.h"
#include "ScoutIcon.h"
#include "ScoutInstance.h"
#include "ScoutShell.h"
#include "ScoutVersion.h"
#include "discovery/protocol/ScoutLogFolder.h"
#include "platform/Clock.h"
#include "platform/OwnedTimer.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/ports/GraphicalSession.h"
#include "ui/ports/QtScheduler.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace ostrel::scout {
namespace {

// The core's message boxes (a log file that cannot be created), and any question, asked in a
// box. linkSCOUT has no password or file dialogs: such a request is cancelled.
class MessageBoxPrompt final : public Prompt {
public:
    Answer ask(const std::string& text, const std::string& title, MessageButtons buttons,
               MessageIcon icon) override {
        return m_dialogs.message(nullptr, QString::fromStdString(text),
                                 QString::fromStdString(title), buttons, icon);
    }
    std::optional<std::string> askPassword(PasswordPrompt) override { return std::nullopt; }
    std::string chooseOpenFile(const FileChoice&) override { return {}; }
    std::string chooseSaveFile(const FileChoice&) override { return {}; }

private:
    ui::Dialogs m_dialogs;  // the tool's one way to raise a message box
};

std::string currentDirectory() {
    std::error_code ec;
    const auto dir = std::filesystem::current_path(ec);
    // The error_code overload reports a failure, such as a deleted working directory, without
    // throwing; "." then stands in.
    return ec ? std::string(".") : dir.string();
}

int runWindow(int argc, char** argv, const ScoutCommand& command) {
    // Tested before QApplication is constructed, because Qt aborts the process when it cannot
    // connect to a display, and the user would not get this message or exit code.
    if (!ui::hasGraphicalSession(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                 std::getenv("WAYLAND_DISPLAY"))) {
        std::cerr << kErrorPrefix
                  << "the window needs a graphical session (no display found); --list, --reset, "
                     "--dhcp and --cloud work without one\n";
        return kExitFailure;
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kScoutName));
    QApplication::setDesktopFileName(QString::fromLatin1(kScoutProgram));
    QApplication::setWindowIcon(scoutIcon());

    ScoutInstance instance(QString::fromLatin1(kScoutTitle));
    // Claimed before the core is created, so a second start ends here without starting a search of
    // its own, and counts as success.
    if (!instance.claim()) return kExitSuccess;

    // Locals are destroyed in reverse order: the dialog goes before the core, and the core before
    // the shell, prompt, clock and scheduler it was given. Keep this order when adding objects.
    ui::QtScheduler scheduler;
    SystemClock clock;
    MessageBoxPrompt prompt;
    ScoutShell shell(prompt);
    ScoutOptions options;
    options.workDir = currentDirectory();
    options.stateDir = scoutStateFolder();
    ScoutCore core(scheduler, shell, clock, std::move(options));
    // Set ahead of startUp, so the wider choice of adapters is in place when the core starts.
    if (command.allAdapters) core.allowAllAdapters();
    core.startUp();

    ScoutDialog dialog(core);
    instance.setRaiseHandler([&dialog] {
        // Raising alone does not bring back a minimised window, so it is restored first.
        dialog.showNormal();
        dialog.raise();
        dialog.activateWindow();
    });
    // Stopped before the dialog runs: its own loop would fire the timer again.
    OwnedTimer openDialog(scheduler, kOpenDialogTimer, [&] {
        openDialog.stop();
        // exec blocks in a nested loop until the dialog closes. The core is shut down after that,
        // while the outer loop still runs, and quit then lets qapp.exec return.
        dialog.exec();
        core.shutDown();
        QApplication::quit();
    });
    openDialog.start(kOpenDialogDelayMs);
    qapp.exec();
    return kExitSuccess;
}

}  // namespace

int runLinkScout(int argc, char** argv) {
    std::string error;
    const auto command =
        parseScoutCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!command) {
        std::cerr << kErrorPrefix << error << "\n\n" << kScoutUsage;
        return kExitUsage;
    }
    switch (command->action) {
        case ScoutCommand::Action::Help:
            std::cout << kScoutUsage;
            return kExitSuccess;
        case ScoutCommand::Action::Version:
            std::cout << scoutVersionLine() << "\n";
            return kExitSuccess;
        case ScoutCommand::Action::Window:
            return runWindow(argc, argv, *command);
        // The remaining actions list devices or send a command; they need no QApplication and so
        // also work without a display.
        default:
            return runScoutCommand(*command, currentDirectory());
    }
}

}  // namespace ostrel::scout
