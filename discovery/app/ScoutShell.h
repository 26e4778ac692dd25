#pragma once
// The Shell of linkSCOUT's core, which shows nothing but message boxes (a debug log that cannot
// be created). The tool's status lines, pages, buttons and progress windows have no counterpart
// in linkSCOUT; the message boxes go to the prompt it is given (a box in the window, a line on
// standard error for the command-line modes).
#include "core/Shell.h"

namespace ostrel::scout {

class ScoutShell final : public Shell {
public:
    explicit ScoutShell(Prompt& prompt) : m_prompt(prompt) {}

    Prompt& prompt() override { return m_prompt; }

    // The tool's window pieces: linkSCOUT has none of them.
    void setTopStatus(int, const std::string&) override {}
    void setBottomStatus(int, const std::string&) override {}
    void showStatus(const StatusReport&) override {}
    void openProgress(ProgressKind, std::function<void()>) override {}
    void setProgress(int) override {}
    void closeProgress() override {}
    bool isProgressOpen() const override { return false; }
    void openFirmwareWindow(std::function<void()>) override {}
    void showFirmwareStep(int, int, int, int) override {}
    void enableFirmwareCancel(bool) override {}
    void closeFirmwareWindow() override {}
    void showConsoleText(const std::string&) override {}
    void refreshPage(int) override {}
    int currentPage() const override { return -1; }  // no page is shown
    void refreshTitle() override {}
    void enableDeviceButtons(bool) override {}
    void enableCloudButtons(bool) override {}
    void jobFinished(const JobResult&) override {}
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
    Prompt& m_prompt;
};

}  // namespace ostrel::scout
