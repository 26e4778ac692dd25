#pragma once
// The Shell as the cloud session and its configuration transfer see it: everything goes to the
// front end's Shell, and two moments reach the verified write on the way. The write phase of a
// cloud write opens its progress window just before it takes the write set (the store then
// still tells the rows to send from the others), and a device that comes back to the relay
// after its reset is reported as reconnected.
#include "core/Shell.h"

#include <functional>
#include <utility>

namespace ostrel {

class CloudShellTap final : public Shell {
public:
    struct Hooks {
        std::function<void()> writePhaseStarting;
        std::function<void()> deviceReconnected;
    };

    explicit CloudShellTap(Shell& shell) : m_shell(shell) {}
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    void setTopStatus(int colour, const std::string& text) override {
        m_shell.setTopStatus(colour, text);
    }
    void setBottomStatus(int colour, const std::string& text) override {
        m_shell.setBottomStatus(colour, text);
    }
    void showStatus(const StatusReport& report) override {
        m_shell.showStatus(report);
        if (report.event == StatusEvent::CloudDeviceReconnected && m_hooks.deviceReconnected)
            m_hooks.deviceReconnected();
    }
    Prompt& prompt() override { return m_shell.prompt(); }
    void openProgress(ProgressKind kind, std::function<void()> onCancel) override {
        if (kind == ProgressKind::Write && m_hooks.writePhaseStarting) m_hooks.writePhaseStarting();
        m_shell.openProgress(kind, std::move(onCancel));
    }
    void setProgress(int percent) override { m_shell.setProgress(percent); }
    void closeProgress() override { m_shell.closeProgress(); }
    bool isProgressOpen() const override { return m_shell.isProgressOpen(); }
    void openFirmwareWindow(std::function<void()> onCancel) override {
        m_shell.openFirmwareWindow(std::move(onCancel));
    }
    void showFirmwareStep(int step, int position, int range, int percent) override {
        m_shell.showFirmwareStep(step, position, range, percent);
    }
    void enableFirmwareCancel(bool enabled) override { m_shell.enableFirmwareCancel(enabled); }
    void closeFirmwareWindow() override { m_shell.closeFirmwareWindow(); }
    void showConsoleText(const std::string& text) override { m_shell.showConsoleText(text); }
    void refreshPage(int page) override { m_shell.refreshPage(page); }
    int currentPage() const override { return m_shell.currentPage(); }
    void refreshTitle() override { m_shell.refreshTitle(); }
    void enableDeviceButtons(bool enabled) override { m_shell.enableDeviceButtons(enabled); }
    void enableCloudButtons(bool enabled) override { m_shell.enableCloudButtons(enabled); }
    void jobFinished(const JobResult& result) override { m_shell.jobFinished(result); }
    void setConnectionFaces(bool usbConnected) override {
        m_shell.setConnectionFaces(usbConnected);
    }
    void enableConnectButtons(bool enabled) override { m_shell.enableConnectButtons(enabled); }
    void refreshPortList() override { m_shell.refreshPortList(); }
    void refreshIdentity() override { m_shell.refreshIdentity(); }
    void refreshFileIdentity() override { m_shell.refreshFileIdentity(); }
    void showPasswordState(bool wrongPassword) override {
        m_shell.showPasswordState(wrongPassword);
    }
    void focusDevicePassword() override { m_shell.focusDevicePassword(); }
    void setDevicePasswordField(const std::string& password) override {
        m_shell.setDevicePasswordField(password);
    }
    void setDeviceLogCheckBox(bool enabled) override { m_shell.setDeviceLogCheckBox(enabled); }

private:
    Shell& m_shell;
    Hooks m_hooks;
};

}  // namespace ostrel
