#pragma once
// A Shell for tests: records every call as one line of text and answers questions and prompts
// from scripted queues. It answers only what the test scripted: a question (more buttons than
// OK), a password or a file choice with an empty queue fails the test and is refused (No or
// Cancel), recorded as "refused <call>". A message box with OK alone is answered OK and takes
// nothing from the queue.
#include "core/Shell.h"

#include <deque>
#include <string>
#include <vector>

namespace ostrel::test {

class RecordingShell : public Shell, public Prompt {
public:
    std::vector<std::string> calls;                    // e.g. "bottom 2 Read device is successful"
    std::deque<Answer> answers;                        // for the questions, in order
    std::deque<std::optional<std::string>> passwords;  // for askPassword (nullopt: Cancel)
    std::deque<std::string> openFiles, saveFiles;      // for the file choices ("": Cancel)
    std::string topText, bottomText;
    int topColour = 0, bottomColour = 0;
    std::string console;  // everything shown on the console
    bool progressOpen = false;
    int progressPercent = -1;
    std::vector<int> percents;          // every setProgress, in order
    std::vector<JobResult> results;     // every jobFinished, in order
    std::vector<StatusReport> reports;  // every showStatus, in order
    std::function<void()> progressCancel;

    Prompt& prompt() override { return *this; }
    Answer ask(const std::string& text, const std::string& title, MessageButtons buttons,
               MessageIcon icon) override;
    std::string chooseOpenFile(const FileChoice& choice) override;
    std::string chooseSaveFile(const FileChoice& choice) override;
    std::optional<std::string> askPassword(PasswordPrompt prompt) override;

    void setTopStatus(int colour, const std::string& text) override;
    void setBottomStatus(int colour, const std::string& text) override;
    // Recorded in reports, and shown on the two lines as every front end shows it.
    void showStatus(const StatusReport& report) override;
    void openProgress(ProgressKind kind, std::function<void()> onCancel) override;
    void setProgress(int percent) override;
    void closeProgress() override;
    bool isProgressOpen() const override { return progressOpen; }
    // The firmware window: "firmware open", "firmware step S P/R N%", "firmware cancel 0|1",
    // "firmware close".
    bool firmwareOpen = false;
    std::function<void()> firmwareCancel;
    void openFirmwareWindow(std::function<void()> onCancel) override;
    void showFirmwareStep(int step, int position, int range, int percent) override;
    void enableFirmwareCancel(bool enabled) override;
    void closeFirmwareWindow() override;
    void showConsoleText(const std::string& text) override;
    void refreshPage(int page) override;
    int shownPage = -1;  // what currentPage answers
    int currentPage() const override { return shownPage; }
    void refreshTitle() override;
    void enableDeviceButtons(bool enabled) override;
    void enableCloudButtons(bool enabled) override;
    void setConnectionFaces(bool usbConnected) override;
    void enableConnectButtons(bool enabled) override;
    void refreshPortList() override;
    void refreshIdentity() override;
    void refreshFileIdentity() override;
    void showPasswordState(bool wrongPassword) override;
    void focusDevicePassword() override;
    void setDevicePasswordField(const std::string& password) override;
    void setDeviceLogCheckBox(bool enabled) override;
    void jobFinished(const JobResult& result) override { results.push_back(result); }
    // The outcome of the last result of the job, if any.
    std::optional<JobOutcome> outcomeOf(int job) const;

    // Calls whose text starts with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
    bool hasCall(const std::string& exact) const;
};

}  // namespace ostrel::test
