#pragma once
// What the cloud session shows, on the terminal: the relay's newest firmware ("Last firmware:
// %S"), the progress of a relay upgrade as the firmware window's copy step, and the values a
// command decides by (whether the engine enables the upgrade). The Connection page's buttons
// and views have no counterpart here.
#include "cli/CliShell.h"
#include "cloud/session/CloudSessionView.h"

#include <string>

namespace ostrel::cli {

class CliCloudView final : public CloudSessionView {
public:
    explicit CliCloudView(CliShell& shell) : m_shell(shell) {}

    // The engine enabled the Upgrade button: the relay offers a firmware for this device.
    bool upgradeEnabled() const { return m_upgradeEnabled; }
    // The progress window of a relay upgrade is open.
    bool progressOpen() const { return m_progressOpen; }

    void showCloudConnected(bool) override {}
    void enableReadWriteReset(bool) override {}
    void enableUpgrade(bool enabled) override { m_upgradeEnabled = enabled; }
    void showDiscoveryLink(bool) override {}
    void identityChanged() override {}
    void generationChanged(int) override {}
    void lastFirmwareKnown(const std::string& version, const std::string& fileName,
                           const std::string& text) override;
    void openFirmwareProgress() override;
    void setFirmwareProgress(int percent) override;
    void closeFirmwareProgress() override;

private:
    // The line of the cloud progress window.
    static constexpr const char* kCopyLine = "Copy firmware file";

    CliShell& m_shell;
    bool m_upgradeEnabled = false;
    bool m_progressOpen = false;
    int m_lastPercent = -1;
    std::string m_shownFirmware;
};

}  // namespace ostrel::cli
