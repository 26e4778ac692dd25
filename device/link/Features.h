#pragma once
// What the device dialogue hands to the features built on it, one small interface per feature:
// configuration transfer, live status, event log, firmware upgrade and the cloud session. The
// composition root registers a real implementation of each, or leaves it absent; a reply that
// reaches an absent feature is written once to the debug log, never dropped silently.
// The reply parsers hand the features what they recognised as values (a cut configuration
// frame, the text of a status answer, an event text and its format); the parser owns its reply
// buffer and clears it itself. All calls come on the loop thread, from a reply handler or a job
// step.
#include "core/Shell.h"
#include "device/live/EventFormats.h"
#include "device/transfer/ConfigFrame.h"

#include <memory>
#include <string>

namespace ostrel {

class DebugLog;

// Configuration read and write, Set Defaults, and the parameter table they work on.
class ConfigTransfer {
public:
    virtual ~ConfigTransfer() = default;
    // The main version is known: the parameters follow its table.
    virtual void useParameterTable(int mainVersion) = 0;
    // A whole configuration frame: "*** START (LEN:" to its end line (first generation), or the
    // answer with "SYSTEM CONFIGURATION FILE" (second).
    virtual void configFrameV1(const ConfigFrameV1& frame) = 0;
    virtual void configFrameV2(const ConfigFrameV2& frame) = 0;
    // Part of a configuration frame has arrived (the reply from its start so far): the read's
    // progress follows the bytes once the frame has announced its length.
    virtual void frameArriving(std::string_view frameSoFar) = 0;
    // A read or write logs in (or sends its first line): it shows its progress.
    virtual void transferStarting(ProgressKind kind) = 0;
    // The next "set"/"rem" line; false when nothing was sent.
    virtual bool sendNextWriteLine() = 0;
    // The device confirmed the written configuration: written values become device values,
    // and the configuration is autosaved.
    virtual void writeConfirmed() = 0;
};

// The device's live state: status reports, "TOOL>" lines and status rounds, and the pages
// that show them.
class LiveStatus {
public:
    virtual ~LiveStatus() = default;
    // First-generation status report (up to "-------- Status End --------"); true when it
    // shows more events than were read, which starts an event log read.
    virtual bool parseStatusReportV1(const std::string& report) = 0;
    // Second generation: the "GENERAL STATUS" answer, "TOOL>" lines, the answer to the round
    // step of jobCode (101 to 110).
    virtual void generalStatus(const std::string& answer) = 0;
    virtual void parseToolLines(const std::string& text) = 0;
    virtual void statusStep(int jobCode, const std::string& answer) = 0;
    // The identification of a second-generation device ended: status rounds start after
    // delayMs (timer 122).
    virtual void startStatusRoundsAfter(int delayMs) = 0;
    // No further round starts until one is started again (a write, a firmware upgrade).
    virtual void stopStatusRounds() = 0;
    virtual void startStatusRound() = 0;
    virtual void endStatusRound() = 0;
    // A device connects, disconnects or is identified.
    virtual void resetStatusRecord() = 0;
    virtual void resetStatusPage() = 0;
    virtual void clearStatusList() = 0;
};

// The device's event log.
class EventLog {
public:
    virtual ~EventLog() = default;
    virtual void resetEventPage() = 0;
    // add events: a block of format A (the answer to "eread") or B ("events"), or one live
    // event (C) or path acknowledgement (D).
    virtual void addEvents(EventFormat format, const std::string& text) = 0;
};

// Firmware upgrade over the console and through the device drive.
class FirmwareUpgrade {
public:
    virtual ~FirmwareUpgrade() = default;
    // The "Download %s - %ld bytes (%04X) start at 0" line expected for the loaded file, or
    // empty when no download waits for it.
    virtual std::string expectedDownloadReply() const = 0;
    virtual void startFirmwareBlocks() = 0;
    virtual void acknowledgeFirmwareBlock() = 0;
    virtual void finishFirmwareDownload() = 0;
    // The device refused the download ("?error" / "?file download failed").
    virtual void failFirmwareDownload() = 0;
    // Formatting finished or the device answered in a drive step of job 8.
    virtual void continueDriveStep(int jobCode) = 0;
    // Job 21: look for the device drive.
    virtual void checkDeviceDrive() = 0;
    // Job 8 identified: compare the file with the device and ask the user.
    virtual void compareFirmware() = 0;
    // Job 8 with a change of main version: the device's configuration has been read and
    // autosaved; convert it and go on formatting.
    virtual void continueAfterConfigRead() = 0;
    // Job 23: the device left configuration mode; copy the file to its drive.
    virtual void copyFirmwareToDeviceDrive() = 0;
    // Job 23 in configuration mode again: install the copied file.
    virtual void installCopiedFirmware() = 0;
    // The device left configuration mode in job 8: the upgrade failed.
    virtual void deviceLeftUpgrade() = 0;
    // The device was identified; with firmwareChecked the firmware text was compared with the
    // one before an upgrade (unchanged: it is the same). Called before the job's next step,
    // which the upgrade may choose (a write after a change of main version).
    virtual void deviceIdentified(bool firmwareChecked, bool firmwareUnchanged) = 0;
    // The main version of a connected device is known.
    virtual void versionDetected(int mainVersion) = 0;
    // A "GENERAL STATUS" answer while the main version changes: its "Config" line says when
    // the device is ready to be identified.
    virtual void configStateDuringVersionChange(const std::string& generalStatus) = 0;
    // The device went away when nobody expected it (not after "reset").
    virtual void linkLost() = 0;
    virtual void closeFirmwareWindow() = 0;
    // An upgrade holds the link, from the user's confirmation to the device's reconnection or
    // Cancel (the firmware window is open): no status round starts meanwhile.
    virtual bool upgradeInProgress() const = 0;
};

// The cloud relay session, as the USB link needs to know of it.
class CloudPresence {
public:
    virtual ~CloudPresence() = default;
    // The relay holds the session (USB connect is refused meanwhile).
    virtual bool isCloudConnected() const = 0;
};

// Where the device password is remembered between runs (the credentials file): told the
// password the device accepted at a login, and a new password the device took.
class DevicePasswordKeeper {
public:
    virtual ~DevicePasswordKeeper() = default;
    virtual void keepDevicePassword(const std::string& password) = 0;
};

// The features of one program. A slot left empty answers through a stand-in that logs, once
// per feature, the first call it had to drop.
class FeatureSet {
public:
    explicit FeatureSet(DebugLog* log = nullptr);
    ~FeatureSet();
    FeatureSet(const FeatureSet&) = delete;
    FeatureSet& operator=(const FeatureSet&) = delete;

    void setLog(DebugLog* log);
    void setConfigTransfer(ConfigTransfer* feature) { m_transfer = feature; }
    void setLiveStatus(LiveStatus* feature) { m_status = feature; }
    void setEventLog(EventLog* feature) { m_events = feature; }
    void setFirmwareUpgrade(FirmwareUpgrade* feature) { m_firmware = feature; }
    void setCloudPresence(CloudPresence* feature) { m_cloud = feature; }
    void setPasswordKeeper(DevicePasswordKeeper* keeper) { m_passwordKeeper = keeper; }

    ConfigTransfer& transfer();
    LiveStatus& status();
    EventLog& events();
    FirmwareUpgrade& firmware();
    const CloudPresence& cloud() const;
    // Without a keeper the password lives only as long as the program (tests, tools).
    void keepDevicePassword(const std::string& password) {
        if (m_passwordKeeper) m_passwordKeeper->keepDevicePassword(password);
    }

    bool hasConfigTransfer() const { return m_transfer != nullptr; }
    bool hasLiveStatus() const { return m_status != nullptr; }
    bool hasEventLog() const { return m_events != nullptr; }
    bool hasFirmwareUpgrade() const { return m_firmware != nullptr; }

private:
    struct Absent;
    ConfigTransfer* m_transfer = nullptr;
    LiveStatus* m_status = nullptr;
    EventLog* m_events = nullptr;
    FirmwareUpgrade* m_firmware = nullptr;
    CloudPresence* m_cloud = nullptr;
    DevicePasswordKeeper* m_passwordKeeper = nullptr;
    std::unique_ptr<Absent> m_absent;
};

}  // namespace ostrel
