#pragma once
// The Shell of ostrel-cli: status lines and messages go to standard error, the progress window
// is a bar on a terminal and plain lines otherwise, questions are answered by --yes (or asked
// on the terminal), password prompts take the flag's value once and then ask on the terminal,
// and the file dialogs answer with the names given on the command line.
#include "core/Shell.h"

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ostrel::cli {

class CliShell final : public Shell {
public:
    // err: where everything is shown (standard error). progressBar: draw a bar in place.
    CliShell(std::ostream& err, bool progressBar);

    // --yes: every Yes/No question is answered Yes (OK/Cancel with OK).
    void setAssumeYes(bool yes) { m_assumeYes = yes; }
    // --console: the device's output and the commands sent are shown too.
    void setShowConsole(bool show) { m_showConsole = show; }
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
    // An error was shown: a bottom status line with the error colour or an error message box.
    bool sawError() const { return m_sawError; }
    void clearError() { m_sawError = false; }

    void setTopStatus(int colour, const std::string& text) override;
    void setBottomStatus(int colour, const std::string& text) override;
    Answer messageBox(const std::string& text, const std::string& title, MessageButtons buttons,
                      MessageIcon icon) override;
    void openProgress(ProgressKind kind, std::function<void()> onCancel) override;
    void setProgress(int percent) override;
    void closeProgress() override;
    bool isProgressOpen() const override { return m_progressOpen; }
    void openFirmwareWindow(std::function<void()> onCancel) override;
    void showFirmwareStep(int step, int position, int range, int percent) override;
    void closeFirmwareWindow() override;
    void showConsoleText(const std::string& text) override;
    std::string chooseOpenFile(const FileChoice& choice) override;
    std::string chooseSaveFile(const FileChoice& choice) override;
    std::optional<std::string> askPassword(PasswordPrompt prompt) override;
    void jobFinished(const JobResult& result) override { m_results.push_back(result); }

private:
    void endProgressLine();

    std::ostream& m_err;
    bool m_progressBar;
    bool m_assumeYes = false;
    bool m_showConsole = false;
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
};

}  // namespace ostrel::cli
