#pragma once
// A Shell with nobody in front of it, for benchmarks, fuzz harnesses and tests that run the
// core's modules alone: it shows nothing and refuses every question (No or Cancel), password
// and file choice, counting the refusals. A test that must hear of a question overrides the
// prompt's calls.
#include "core/Shell.h"

namespace ostrel::test {

class QuietShell : public Shell, public Prompt {
public:
    int refused = 0;

    Prompt& prompt() override { return *this; }
    Answer ask(const std::string&, const std::string&, MessageButtons buttons,
               MessageIcon) override {
        if (isQuestion(buttons)) ++refused;
        return refusingAnswer(buttons);
    }
    std::optional<std::string> askPassword(PasswordPrompt) override {
        ++refused;
        return std::nullopt;
    }
    std::string chooseOpenFile(const FileChoice&) override {
        ++refused;
        return {};
    }
    std::string chooseSaveFile(const FileChoice&) override {
        ++refused;
        return {};
    }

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
    int currentPage() const override { return -1; }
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
};

}  // namespace ostrel::test
