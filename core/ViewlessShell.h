#pragma once
// A Shell with no window behind it: status lines, progress and firmware windows, pages, buttons
// and fields show nothing. Only the prompt is left to the class that derives from it (who answers
// questions), and any view call it wants to hear of it overrides.
#include "core/Shell.h"

namespace ostrel {

class ViewlessShell : public Shell {
public:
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
};

}  // namespace ostrel
