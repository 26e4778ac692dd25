#include "ScoutApplication.h"

#include "ScoutCli.h"
#include "ScoutCommandLine.h"
#include "ScoutDialog.h"
#include "ScoutIcon.h"
#include "ScoutInstance.h"
#include "ScoutShell.h"
#include "ScoutVersion.h"
#include "platform/Clock.h"
#include "platform/OwnedTimer.h"
#include "ui/ports/QtScheduler.h"

#include <QApplication>
#include <QMessageBox>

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
        QMessageBox box(boxIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
                        standardButtons(buttons));
        switch (box.exec()) {
            case QMessageBox::Yes:
                return Answer::Yes;
            case QMessageBox::No:
                return Answer::No;
            case QMessageBox::Retry:
                return Answer::Retry;
            case QMessageBox::Ok:
                return Answer::Ok;
            default:
                return refusingAnswer(buttons);
        }
    }
    std::optional<std::string> askPassword(PasswordPrompt) override { return std::nullopt; }
    std::string chooseOpenFile(const FileChoice&) override { return {}; }
    std::string chooseSaveFile(const FileChoice&) override { return {}; }

private:
    static QMessageBox::Icon boxIcon(MessageIcon icon) {
        switch (icon) {
            case MessageIcon::Error:
                return QMessageBox::Critical;
            case MessageIcon::Warning:
                return QMessageBox::Warning;
            case MessageIcon::Question:
                return QMessageBox::Question;
            default:
                return QMessageBox::Information;
        }
    }
    static QMessageBox::StandardButtons standardButtons(MessageButtons buttons) {
        switch (buttons) {
            case MessageButtons::Ok:
                return QMessageBox::Ok;
            case MessageButtons::OkCancel:
                return QMessageBox::Ok | QMessageBox::Cancel;
            case MessageButtons::YesNo:
                return QMessageBox::Yes | QMessageBox::No;
            case MessageButtons::YesNoCancel:
                return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            case MessageButtons::RetryCancel:
                return QMessageBox::Retry | QMessageBox::Cancel;
        }
        return QMessageBox::Ok;
    }
};

std::string currentDirectory() {
    std::error_code ec;
    const auto dir = std::filesystem::current_path(ec);
    return ec ? std::string(".") : dir.string();
}

int runWindow(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kScoutName));
    QApplication::setDesktopFileName(QString::fromLatin1(kScoutProgram));
    QApplication::setWindowIcon(scoutIcon());

    ScoutInstance instance(QString::fromLatin1(kScoutTitle));
    if (!instance.claim()) return kExitSuccess;

    ui::QtScheduler scheduler;
    SystemClock clock;
    MessageBoxPrompt prompt;
    ScoutShell shell(prompt);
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
    // Stopped before the dialog runs: its own loop would fire the timer again.
    OwnedTimer openDialog(scheduler, kOpenDialogTimer, [&] {
        openDialog.stop();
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
