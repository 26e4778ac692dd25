#pragma once
// The Shell of ostrel-cli: status lines and messages go to standard error, the progress window
// is a bar on a terminal and plain lines otherwise, questions are answered yes by --yes, asked
// on a terminal, and refused with an error line otherwise; password prompts take the flag's
// value once and then ask on the terminal, and the file dialogs answer with the names given on
// the command line. The window's pages, buttons and fields have no counterpart here.
//
// How much is shown: quiet shows only errors; by default the outcome of the job and what the
// user needs (the job's result line, the files written, notices, progress); verbose every
// status line of the engine as the window shows them ("Device is connected", the password's
// state, the questions --yes answered). Errors are shown always, each as one "error: " line.
#include "core/Shell.h"
#include "core/StatusEvent.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ostrel::cli {

enum class Verbosity { Quiet, Normal, Verbose };

class CliShell final : public Shell, public Prompt {
public:
    // err: where everything is shown (standard error). progressBar: draw a bar in place.
    CliShell(std::ostream& err, bool progressBar);

    // --yes: every question is answered yes (OK/Cancel with OK). Without it a question is asked
    // on the terminal, or refused (an error line that names it and --yes) without one.
    void setAssumeYes(bool yes) { m_assumeYes = yes; }
    void setVerbosity(Verbosity verbosity) { m_verbosity = verbosity; }
    // --console: the device's output and the commands sent are shown too; escaped: with its
    // control bytes as \xNN (line ends kept), for a stream that is no terminal.
    void setShowConsole(bool show, bool escaped = false) {
        m_showConsole = show;
        m_escapeConsole = escaped;
    }
    // A line shown whatever the verbosity (a command's usage).
    void showUsage(const std::string& text);
    // What a command adds to an engine failure line that does not say why by itself: called for
    // each failure report, its text (when not empty) ends the same line.
    using FailureReason = std::function<std::string(const StatusReport&)>;
    void setFailureReason(FailureReason reason) { m_failureReason = std::move(reason); }
    // The answer of the next file password prompt (then the terminal is asked).
    void setFilePassword(std::optional<std::string> password) {
        m_filePassword = std::move(password);
    }
    // The next open or save dialog answers with this name (once).
    void answerOpenFile(std::string path) { m_openFile = std::move(path); }
    void answerSaveFile(std::string path) { m_saveFile = std::move(path); }

    // The job results since the last clearResults, in order.
    const std::vector<JobResult>& results() const { return m_results; }
    void clearResults() { m_results.clear(); }
    // The last result of one of the jobs, or null.
    const JobResult* resultOf(std::initializer_list<int> jobs) const;
    // What a signal's stop did to the job and the device, for the last line of the program.
    void setInterruptOutcome(std::string text) { m_interruptOutcome = std::move(text); }
    const std::string& interruptOutcome() const { return m_interruptOutcome; }
    // An error was shown: a failure the engine reported on the bottom line, or an error
    // message box.
    bool sawError() const { return m_sawError; }
    void clearError() {
        m_sawError = false;
        m_seenEvents.clear();
    }
    // The text of the last error line (without "error: "), for the --json outcome object.
    const std::string& lastError() const { return m_lastError; }
    // The engine reported the event since the last clearError.
    bool sawEvent(StatusEvent event) const;
    // The highest step of the firmware window shown (0 before the window opened).
    int firmwareStepReached() const { return m_firmwareStepReached; }

    Prompt& prompt() override { return *this; }
    Answer ask(const std::string& text, const std::string& title, MessageButtons buttons,
               MessageIcon icon) override;
    std::string chooseOpenFile(const FileChoice& choice) override;
    std::string chooseSaveFile(const FileChoice& choice) override;
    std::optional<std::string> askPassword(PasswordPrompt prompt) override;

    void setTopStatus(int colour, const std::string& text) override;
    void setBottomStatus(int colour, const std::string& text) override;
    void showStatus(const StatusReport& report) override;
    void openProgress(ProgressKind kind, std::function<void()> onCancel) override;
    void setProgress(int percent) override;
    void closeProgress() override;
    bool isProgressOpen() const override { return m_progressOpen; }
    void openFirmwareWindow(std::function<void()> onCancel) override;
    void showFirmwareStep(int step, int position, int range, int percent) override;
    void closeFirmwareWindow() override;
    void showConsoleText(const std::string& text) override;
    void jobFinished(const JobResult& result) override { m_results.push_back(result); }

    // The window's own pieces: nothing to show on a terminal.
    void enableFirmwareCancel(bool) override {}
    void refreshPage(int) override {}
    int currentPage() const override { return -1; }  // no page is shown
    void refreshTitle() override {}
    void enableDeviceButtons(bool) override {}
    void enableCloudButtons(bool) override {}
    void setConnectionFaces(bool) override {}
    void enableConnectButtons(bool) override {}
    void refreshPortList() override {}
    void refreshIdentity() override {}
    void refreshFileIdentity() override {}
    void showPasswordState(bool) override {}
    void focusDevicePassword() override {}
    void setDevicePasswordField(const std::string&) override {}
    void setDeviceLogCheckBox(bool) override {}

private:
    void endProgressLine();
    void printLine(const std::string& text);
    void printError(const std::string& text);
    bool shows(Verbosity least) const { return m_verbosity >= least; }

    std::ostream& m_err;
    bool m_progressBar;
    bool m_assumeYes = false;
    Verbosity m_verbosity = Verbosity::Normal;
    bool m_showConsole = false;
    bool m_escapeConsole = false;
    FailureReason m_failureReason;
    std::vector<StatusEvent> m_seenEvents;
    std::string m_lastError;
    std::optional<std::string> m_filePassword;
    std::string m_openFile, m_saveFile;
    std::string m_lastTop;
    std::string m_interruptOutcome;
    std::vector<JobResult> m_results;
    bool m_sawError = false;
    bool m_progressOpen = false;
    bool m_barDrawn = false;
    int m_lastPercent = -1;
    int m_firmwareStep = 0;
    int m_firmwareStepReached = 0;
};

}  // namespace ostrel::cli
