#pragma once
// The firmware upgrade of a device on the USB link (job 8): the questions and the main-version
// rules when it starts, the comparison of the file with the device, the read and conversion of
// a first-generation configuration before second-generation firmware, the formatting, the
// transfer (hex blocks over the console, or a copy onto the device's drive with jobs 21 and
// 23), the reset, and after the restart the check that the firmware really changed. The job
// ends with one result: succeeded once the device is back with the new firmware, failed, or
// cancelled from the firmware window.
//
// Threads: everything runs on the loop thread except the mount request and the copy to the
// device drive, which touch only their own data on a worker thread and report back through
// Scheduler::post.
#include "core/StatusLineTexts.h"
#include "device/firmware/FirmwareDownload.h"
#include "device/firmware/FirmwareFile.h"
#include "device/firmware/FirmwareProgress.h"
#include "device/link/Features.h"
#include "platform/OwnedTimer.h"
#include "platform/VolumeMounts.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace ostrel {

class DeviceLink;
class ParameterStore;

// How the device drive is found and mounted; tests replace both.
struct DriveAccess {
    std::function<DriveLookup(const std::string& label)> find;
    // Runs on a worker thread.
    std::function<bool(const std::string& device, std::string& mountPoint, std::string& error)>
        mount;
};

struct FirmwareUpgraderSetup {
    std::string firmwareDir;  // the working directory's FW folder
    std::string datePattern;  // gui.ini's Date (strftime)
    DriveAccess drive;        // empty members: the real system under [FW] DriveRoot
};

class FirmwareUpgrader final : public FirmwareUpgrade {
public:
    static constexpr const char* kTitle = "Firmware Upgrade";
    static constexpr const char* kQuestion =
        "Are you sure you want to upgrade the firmware?\r\nThe process may take several "
        "minutes.\r\nAll stored log files will be deleted on the device!\r\n\r\nContinue?";
    static constexpr const char* kLastFirmwareQuestion =
        "Do you want to use the last firmware (%S)?";
    static constexpr const char* kFileDialogTitle = "Select OSTREL firmware file";
    static constexpr const char* kFileFilter = "OSTREL firmware (*.xtf)";
    static constexpr const char* kOnePortText =
        "When changing the device's main version, only one device can connect!";
    static constexpr const char* kVersionChangeText =
        "The main version of the device changes from v1 to v2,\nso there are some parameters "
        "that will need to be set.\nAfter the update, you need to check the settings!";
    static constexpr const char* kNoDowngradeText = "Can't downgrade from older v1 firmware to v2!";
    static constexpr const char* kFactoryDowngradeText =
        "Csak belső használatra!\r\n\r\nMásodik generációs eszközre első generációs (v1) "
        "firmware csak gyári visszaállításhoz tölthető: kizárólag a legutolsó kiadott v1 "
        "változat, amely az eszköz hardverváltozatához készült.\r\n\r\nA frissítés után az "
        "eszköz jelszavát és alapértékeit újra be kell állítani, és a MAC címet is újra be "
        "kell írni!";
    static constexpr const char* kWrongFileText = "Wrong file";
    static constexpr const char* kFailedText = status_text::kFirmwareFailed;
    static constexpr const char* kSucceededText = status_text::kFirmwareSucceeded;
    static constexpr const char* kCancelledText = "Firmware upgrade is canceled";
    static constexpr const char* kLostText = status_text::kFirmwareLinkLost;
    static constexpr const char* kConversionFailedText = status_text::kFirmwareConversionFailed;
    static constexpr const char* kDriveNotMountedText =
        "The device drive %s is present but could not be mounted (%s). Mount it from the "
        "desktop; the upgrade goes on once it is mounted.";
    static constexpr const char* kGoneAfterRestartText =
        "The device came back after its restart and went away again before its new firmware "
        "could be checked. Connect it again and look at its firmware version; upgrade again if "
        "it still runs the old one.";
    // The detail of "Upgrade failed!" when the device did not show its drive: the label, where
    // it was looked for, and the other way of transfer.
    static constexpr const char* kNoDriveDetail =
        "the device did not show its drive %s (the volume label looked for in %s and %s); "
        "with [FW] CopyV2=0 the file is sent over the console instead";
    static constexpr const char* kCopyFailedText =
        "The firmware file could not be copied to the device drive (%s).";
    // "drive %d" with 1: the device shows its storage as a USB drive.
    static constexpr int kDriveNumber = 1;
    // The drive's volume label is the first 9 characters of the device ID ("QX-" and 6 digits).
    static constexpr std::size_t kDriveLabelLength = 9;
    static constexpr int kDriveLookMs = 500;
    // The drive copy writes 5120-byte blocks, and 20480-byte ones from 40961 bytes on.
    static constexpr std::size_t kCopyBlockSmall = 5120;
    static constexpr std::size_t kCopyBlockLarge = 20480;
    static constexpr std::size_t kCopyLargeFrom = 40961;
    // While the main version changes, the device is asked for its state until "Config" says
    // "READY", then identified.
    static constexpr int kConfigStateAgainMs = 1000;
    static constexpr int kIdentifyWhenReadyMs = 1500;

    FirmwareUpgrader(DeviceLink& link, ParameterStore& store, FirmwareUpgraderSetup setup);
    ~FirmwareUpgrader() override;
    FirmwareUpgrader(const FirmwareUpgrader&) = delete;
    FirmwareUpgrader& operator=(const FirmwareUpgrader&) = delete;

    // StartUpgrade (the Connection page's "Upgrade"): asks, chooses the file (the file dialog,
    // or `file` when given), applies the main-version rules and starts job 8. portsListed: the
    // entries of the Connection page's port list. False when nothing was started.
    bool startUpgrade(int portsListed, const std::string& file = {});
    // Replaces how the device drive is found and mounted (tests; the default is the system's).
    void setDriveAccess(DriveAccess drive);
    // The latest firmware the cloud session reported: offered when FW holds that file.
    void setLatestFirmware(std::string buildCode, std::string fileName);

    // The firmware window's Cancel: resets the device and closes the window.
    void cancel();
    // An upgrade is under way (job 8 started, its result not yet given).
    bool running() const { return m_stage != Stage::Idle || m_awaitingRestart; }
    // The device has been reset to install the firmware and is expected back.
    bool awaitingRestart() const { return m_awaitingRestart; }
    // The upgrade changes the main version (a write follows after the restart).
    bool changesMainVersion() const { return m_versionChange; }
    // The device did not come back after its restart in the time the session waits, or came
    // back in a form that cannot be opened: the upgrade ends as failed with the text that says
    // so.
    void restartNotSeen(const std::string& text);
    const FirmwareFile& file() const { return m_file; }
    FirmwareProgress& progress() { return m_progress; }
    const FirmwareProgress& progress() const { return m_progress; }
    // A wait of the upgrade runs (timer 121): for the device drive, or to ask the device its
    // state again while the main version changes.
    bool waiting() const { return m_waitTimer.isRunning(); }
    // The program closes: the firmware window's steps and the upgrade's waits stop where they
    // are; nothing is reported.
    void shutdown();

    // FirmwareUpgrade
    std::string expectedDownloadReply() const override;
    void startFirmwareBlocks() override;
    void acknowledgeFirmwareBlock() override;
    void finishFirmwareDownload() override;
    void failFirmwareDownload() override;
    void continueDriveStep(int jobCode) override;
    void checkDeviceDrive() override;
    void compareFirmware() override;
    void continueAfterConfigRead() override;
    void copyFirmwareToDeviceDrive() override;
    void installCopiedFirmware() override;
    void deviceLeftUpgrade() override;
    void deviceIdentified(bool firmwareChecked, bool firmwareUnchanged) override;
    void versionDetected(int mainVersion) override;
    void configStateDuringVersionChange(const std::string& generalStatus) override;
    void linkLost() override;
    void closeFirmwareWindow() override;
    bool upgradeInProgress() const override { return m_progress.isOpen(); }

private:
    enum class Stage {
        Idle,
        Identifying,     // "config" sent; the identification compares the files
        ReadingConfig,   // main-version change: the configuration is read first
        Formatting,      // step 1: the device deletes its files
        Downloading,     // step 2 over the console
        AttachingDrive,  // step 2: "drive 1" sent, the drive looked for
        LeavingForCopy,  // the drive was found; "exit" sent (job 23)
        Copying,         // the worker copies the file onto the drive
        Installing,      // copied; "config" sent, then "reset"
        Restarting,      // step 3: "reset" sent
    };
    enum class Wait { None, Drive, ConfigState };

    bool chooseFile(const std::string& given);
    bool mainVersionRulesAllow(int portsListed);
    int deviceMainVersion() const;
    std::string comparisonMessage(int order) const;
    void openWindow();
    void sendFormat();
    void startTransfer();
    void sendDownloadCommand();
    void sendNextBlock();
    void lookForDrive();
    void askToMount(const std::string& device);
    void copyDone(bool ok, const std::string& error);
    void sendReset();
    void onWaitTimer();
    void startWait(Wait wait, int ms);
    void stopWait();
    // Ends the upgrade with its one result; the window closes unless keepWindow.
    void finish(JobOutcome outcome, const std::string& text, const std::string& detail = {});
    std::string noDriveDetail() const;
    void resetState();
    void joinWorker();
    // Runs the task on the loop unless this object is gone by then.
    void postBack(std::function<void()> task);

    DeviceLink& m_link;
    ParameterStore& m_store;
    FirmwareUpgraderSetup m_setup;
    FirmwareProgress m_progress;
    FirmwareDownload m_download;
    FirmwareFile m_file;
    Stage m_stage = Stage::Idle;
    Wait m_wait = Wait::None;
    bool m_blocksStarted = false;
    bool m_awaitingRestart = false;
    bool m_versionChange = false;
    bool m_resultGiven = true;
    bool m_mountAsked = false;
    std::size_t m_transferSize = 0;
    std::string m_drivePath;
    std::string m_latestBuild, m_latestFile;
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancelWork;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    OwnedTimer m_waitTimer;  // last: it stops before the rest goes
};

}  // namespace ostrel
