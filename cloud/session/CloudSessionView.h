#pragma once
// What the cloud session asks of the front end beyond the Shell: the Connection page's cloud
// views, the Read/Write/Reset buttons, the linkSCOUT link, the last firmware, and the cloud
// progress window of a relay firmware upgrade. The window and the CLI implement it; every call
// comes on the loop thread with values, never with widget text to compare.
#include <string>

namespace ostrel {

class CloudSessionView {
public:
    virtual ~CloudSessionView() = default;

    // The relay answered (true: the cloud-connected view and the Cloud button's Disconnect
    // face) or the session ended (false: the disconnected view, the port watch again).
    virtual void showCloudConnected(bool connected) = 0;
    // Read, Write and Reset of the main window, by the device's state at the relay.
    virtual void enableReadWriteReset(bool enabled) = 0;
    // The Connection page's Upgrade button while the device is reached through the relay.
    virtual void enableUpgrade(bool enabled) = 0;
    // The link to the discovery utility, shown when the relay reports the device offline.
    virtual void showDiscoveryLink(bool shown) = 0;
    // The identification fields changed (the session's identity()).
    virtual void identityChanged() = 0;
    // The device generation (1 or 2) became known: the title and the parameter table follow.
    virtual void generationChanged(int generation) = 0;
    // The relay's newest firmware: its 4-character version and file name (a plain file name),
    // and the Connection page's text "Last firmware: %S".
    virtual void lastFirmwareKnown(const std::string& version, const std::string& fileName,
                                   const std::string& text) = 0;

    // The cloud progress window: title "Firmware upgrade in progress...", the line "Copy
    // firmware file" with its bar and "%d%%", the buttons "Continue in background" and Cancel
    // (they call CloudSession::continueUpgradeInBackground and cancelUpgrade).
    virtual void openFirmwareProgress() = 0;
    virtual void setFirmwareProgress(int percent) = 0;
    virtual void closeFirmwareProgress() = 0;
};

}  // namespace ostrel
