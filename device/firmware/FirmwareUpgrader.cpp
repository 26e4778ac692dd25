/*
 * Takes one upgrade from the user's questions to a single reported result. m_stage is the
 * backbone: device replies and timer ticks arrive as separate calls, and most handlers return at
 * once unless the stage is the one they continue. Two routes lead to the reset, blocks over the
 * console or a copy onto the device's drive, and both meet in sendReset(). From there
 * m_awaitingRestart carries the upgrade across the reconnection until deviceIdentified() or
 * restartNotSeen() ends it. LinkState's job and flags are shared with the rest of the link, so
 * each ending has to leave them right before finish() runs.
 */
#include "FirmwareUpgrader.h"

#include "core/FileNames.h"
#include "core/SettingsKeys.h"
#include "device/firmware/DriveTemporaries.h"
#include "device/link/Commands.h"
#include "device/link/DeviceLink.h"
#include "platform/FileCopy.h"
#include "store/ParameterStore.h"

#include <filesystem>

namespace ostrel {
namespace {

constexpr const char* kOlder = " older";
constexpr const char* kNewer = " newer";
constexpr const char* kEqual = " equal";

// The text with each "%S" or "%s" replaced by the next value.
std::string filled(std::string text, std::initializer_list<std::string> values) {
    std::size_t from = 0;
    for (const std::string& value : values) {
        std::size_t at = text.find("%S", from);
        const std::size_t lower = text.find("%s", from);
        if (at == std::string::npos || (lower != std::string::npos && lower < at)) at = lower;
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        // The search goes on behind the inserted value, so a "%s" inside a device label or an
        // error text is left alone. Surplus values are dropped, and surplus placeholders stay in
        // the text.
        from = at + value.size();
    }
    return text;
}

// Finds the line that starts with "Config", at the start of the text or after a line feed, and
// returns what follows its first colon. "Config: READY\r\n" gives " READY" with the leading space.
// Without such a line, or without a colon in it, the result is empty.
std::string configLineOf(const std::string& status) {
    std::size_t at = status.find("\nConfig");
    if (at == std::string::npos) {
        if (status.rfind("Config", 0) != 0) return {};
        at = 0;
    } else {
        ++at;
    }
    const std::size_t end = status.find("\r\n", at);
    std::string line = status.substr(at, end == std::string::npos ? end : end - at);
    const std::size_t colon = line.find(':');
    return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

}  // namespace

FirmwareUpgrader::FirmwareUpgrader(DeviceLink& link, ParameterStore& store,
                                   FirmwareUpgraderSetup setup)
    : m_link(link),
      m_store(store),
      m_setup(std::move(setup)),
      m_progress(link.scheduler(), link.shell()),
      m_waitTimer(link.scheduler(), timer::kFirmwareWindowB, [this] { onWaitTimer(); }) {
    const std::string root = link.settings().get(settings::kFirmwareDriveRoot);
    // The drive root is read once and captured by value, so the default lookup keeps the root that
    // was set at construction. Members the caller filled in are kept.
    if (!m_setup.drive.find)
        m_setup.drive.find = [root](const std::string& label) {
            return findDriveByLabel(label, VolumeRoots::under(root));
        };
    if (!m_setup.drive.mount) m_setup.drive.mount = mountWithUdisks;
}

// The flag makes a running copy stop at its next progress report, which keeps the join short. A
// mount request does not look at the flag, so the join waits until it returns. The worker uses
// this object through postBack(), so it must have ended before the members go.
FirmwareUpgrader::~FirmwareUpgrader() {
    if (m_cancelWork) *m_cancelWork = true;
    joinWorker();
}

// Does not go through finish(): the stage and the job stay as they are and no result is reported.
void FirmwareUpgrader::shutdown() {
    stopWait();
    m_progress.stopSteps();
}

// An empty member leaves the current function in place, so either one can be replaced alone.
void FirmwareUpgrader::setDriveAccess(DriveAccess drive) {
    if (drive.find) m_setup.drive.find = std::move(drive.find);
    if (drive.mount) m_setup.drive.mount = std::move(drive.mount);
}

void FirmwareUpgrader::setLatestFirmware(std::string buildCode, std::string fileName) {
    m_latestBuild = std::move(buildCode);
    m_latestFile = std::move(fileName);
}

// ---- StartUpgrade ---------------------------------------------------------------------------

bool FirmwareUpgrader::startUpgrade(int portsListed, const std::string& file) {
    LinkState& s = m_link.state();
    Shell& shell = m_link.shell();
    s.mainVersionChange = false;
    shell.showStatus(StatusEvent::BottomCleared);
    if (!m_link.isPortOpen() || running()) return false;
    if (shell.messageBox(kQuestion, kTitle, MessageButtons::YesNo, MessageIcon::Question) !=
        Answer::Yes)
        return false;
    // The port is tested again because it can close while the question and the file dialog are
    // open. From here on, a refusal also frees the loaded contents.
    if (!chooseFile(file) || !m_link.isPortOpen()) {
        m_file.release();
        return false;
    }
    if (!mainVersionRulesAllow(portsListed)) {
        s.mainVersionChange = false;
        m_file.release();
        return false;
    }
    // LinkState's flag is cleared on many paths; this copy is what deviceIdentified() uses after
    // the restart to decide whether the converted configuration must be written.
    m_versionChange = s.mainVersionChange;
    s.setJob(job::kFirmware);
    s.firmwareCheckPending = false;
    m_progress.close();
    m_stage = Stage::Identifying;
    // Arms finish() for exactly one report. The member starts out true, so ending an upgrade that
    // never started reports nothing.
    m_resultGiven = false;
    m_awaitingRestart = false;
    // The upgrade pauses here. It goes on in compareFirmware(), which needs the Identifying stage
    // set above.
    m_link.sender().sendConfig();
    return true;
}

// The file: the one given, the cloud's latest (when FW holds it and the user wants it), or the
// file dialog's choice. A file that is no firmware is refused with its reason.
bool FirmwareUpgrader::chooseFile(const std::string& given) {
    Shell& shell = m_link.shell();
    std::string path = given;
    // The reported name is joined to the firmware folder, so it must be a plain file name. When
    // the file is not there or the user answers No, path stays empty and the file dialog follows.
    if (path.empty() && !m_latestFile.empty() && isPlainFileName(m_latestFile)) {
        const std::string latest = m_setup.firmwareDir + "/" + m_latestFile;
        std::error_code ec;
        // With the error_code overload a folder that cannot be read counts as "no such file"
        // instead of throwing.
        if (std::filesystem::is_regular_file(latest, ec) &&
            shell.messageBox(filled(kLastFirmwareQuestion, {m_latestBuild}), kTitle,
                             MessageButtons::YesNo, MessageIcon::Question) == Answer::Yes)
            path = latest;
    }
    if (path.empty()) {
        FileChoice choice;
        choice.title = kFileDialogTitle;
        choice.filter = kFileFilter;
        choice.initialFolder = m_setup.firmwareDir;
        path = shell.chooseOpenFile(choice);
    }
    // A cancelled dialog ends the start silently; a message is shown just for a file that was
    // chosen and refused.
    if (path.empty()) return false;
    const FirmwareFileProblem problem = loadFirmwareFile(path, m_file);
    if (problem == FirmwareFileProblem::None) return true;
    shell.messageBox(firmwareProblemText(problem, path), kTitle, MessageButtons::Ok,
                     MessageIcon::Warning);
    return false;
}

// The identified version text wins when it starts with '1' or '2' ('2' - '0' gives 2); otherwise
// the version held in LinkState is used.
int FirmwareUpgrader::deviceMainVersion() const {
    const std::string& version = m_link.identity().version;
    if (!version.empty() && (version[0] == '1' || version[0] == '2')) return version[0] - '0';
    return m_link.state().version();
}

// Compares the device's generation with the file's. Equal generations pass without a word. From 1
// to 2 at most one listed port is allowed, and mainVersionChange is set, which later makes
// compareFirmware() read the configuration first. From 2 to 1 passes only with the factory setting
// enabled. Needs m_file loaded, since the file's digit comes from its identity.
bool FirmwareUpgrader::mainVersionRulesAllow(int portsListed) {
    Shell& shell = m_link.shell();
    const int device = deviceMainVersion();
    const int file = m_file.identity.mainVersion - '0';
    if (device == 1 && file == 2) {
        if (portsListed > 1) {
            shell.messageBox(kOnePortText, kTitle, MessageButtons::Ok, MessageIcon::Warning);
            return false;
        }
        m_link.state().mainVersionChange = true;
        shell.messageBox(kVersionChangeText, kTitle, MessageButtons::Ok, MessageIcon::Information);
    } else if (device == 2 && file == 1) {
        if (!m_link.context().factoryEnabled()) {
            shell.messageBox(kNoDowngradeText, kTitle, MessageButtons::Ok,
                             MessageIcon::Information);
            return false;
        }
        shell.messageBox(kFactoryDowngradeText, kTitle, MessageButtons::Ok,
                         MessageIcon::Information);
    }
    return true;
}

// ---- CompareFirmware ------------------------------------------------------------------------

std::string FirmwareUpgrader::comparisonMessage(int order) const {
    // The order is that of the file relative to the device, so a negative value means the selected
    // file is older.
    const DeviceIdentity& id = m_link.identity();
    std::string text = "The selected firmware";
    text += order < 0 ? kOlder : order > 0 ? kNewer : kEqual;
    text += " than current:\r\n\r\n";
    text += filled("Current firmware\r\n%S (%S)\r\n\r\n",
                   {id.firmwareVersion, buildCodeDateText(id.build, m_setup.datePattern)});
    text += filled("Selected firmware\r\n%S (%S)\r\n",
                   {m_file.identity.firstWord,
                    buildCodeDateText(m_file.identity.buildCode, m_setup.datePattern)});
    text += "\r\nContinue?";
    return text;
}

void FirmwareUpgrader::compareFirmware() {
    if (m_stage != Stage::Identifying) return;
    LinkState& s = m_link.state();
    Shell& shell = m_link.shell();
    if (m_file.identity.firstWord.rfind(firmware::kFileIdentity, 0) != 0) {
        shell.messageBox(kWrongFileText, kTitle, MessageButtons::Ok, MessageIcon::Warning);
        s.firmwareCheckPending = false;
        // Leaving configuration mode in job 8 would report a failed upgrade that never began.
        s.setJob(job::kNone);
        m_link.sender().sendExit();
        finish(JobOutcome::Failed, kWrongFileText);
        return;
    }
    // Codes order by date: a file built "N115" (15 January 2023) against a device build "MC31" (31
    // December 2022) gives a positive order, shown as newer.
    const int order = compareBuildCodes(m_file.identity.buildCode, m_link.identity().build);
    // Equal builds leave no check pending, because installing the same firmware again would
    // rightly show no change after the restart. The present version is kept for the comparison.
    if (order != 0) {
        s.firmwareCheckPending = true;
        s.firmwareBeforeUpgrade = m_link.identity().firmwareVersion;
    }
    if (shell.messageBox(comparisonMessage(order), kTitle, MessageButtons::YesNo,
                         MessageIcon::Question) != Answer::Yes) {
        s.firmwareCheckPending = false;
        s.mainVersionChange = false;
        s.setJob(job::kNone);  // the user declined: no "Upgrade failed!"
        m_link.sender().sendExit();
        finish(JobOutcome::Cancelled, kCancelledText);
        return;
    }
    // The link can be lost or the job changed while the question is open. Nothing is sent in that
    // case, as the device may no longer be in the state the upgrade expects.
    if (!m_link.isPortOpen() || s.job() != job::kFirmware) {
        finish(JobOutcome::Failed, kLostText);
        return;
    }
    openWindow();
    if (s.mainVersionChange) {
        // The first-generation configuration is read, autosaved and converted first.
        m_stage = Stage::ReadingConfig;
        m_link.sender().send(cmd::kGetConfig);
    } else {
        sendFormat();
    }
}

// Converts the configuration just read before the device's files are deleted. If the conversion
// fails, the upgrade ends here with nothing formatted, and the job is cleared before "exit" for
// the same reason as in compareFirmware().
void FirmwareUpgrader::continueAfterConfigRead() {
    if (m_stage != Stage::ReadingConfig) return;
    if (!m_store.convertToMainVersion2(true, true)) {
        LinkState& s = m_link.state();
        s.mainVersionChange = false;
        s.firmwareCheckPending = false;
        s.setJob(job::kNone);
        m_link.sender().sendExit();
        m_link.shell().showStatus(StatusEvent::FirmwareConversionFailed);
        m_link.shell().messageBox(kConversionFailedText, kTitle, MessageButtons::Ok,
                                  MessageIcon::Warning);
        finish(JobOutcome::Failed, kConversionFailedText);
        return;
    }
    sendFormat();
}

void FirmwareUpgrader::openWindow() {
    const int version = m_link.state().version();
    // No status rounds while the device is upgraded.
    if (version == 2) m_link.features().status().stopStatusRounds();
    m_progress.open(version, [this] { cancel(); });
}

// The stage is set before the command goes out, so that continueDriveStep() takes the end of the
// formatting as the signal to start the transfer.
void FirmwareUpgrader::sendFormat() {
    m_stage = Stage::Formatting;
    m_link.sender().send(cmd::format(m_link.state().version()));
}

// ---- Formatting finished, the transfer --------------------------------------------------------

void FirmwareUpgrader::continueDriveStep(int) {
    if (m_stage == Stage::Formatting) {
        startTransfer();
    } else if (m_stage == Stage::AttachingDrive) {
        lookForDrive();
    }
}

void FirmwareUpgrader::startTransfer() {
    m_progress.startTransfer();
    // The size is kept apart because the contents are freed before startInstall() needs it to
    // estimate the installation time.
    m_transferSize = m_file.contents.size();
    const LinkState& s = m_link.state();
    // The drive route needs a device that is not version 1 and a setting of exactly 1; every other
    // combination sends the file over the console.
    if (s.version() != 1 && m_link.settings().get(settings::kFirmwareCopyV2) == 1) {
        m_stage = Stage::AttachingDrive;
        m_mountAsked = false;
        m_link.state().setJob(job::kFirmwareAttachDrive);
        m_link.sender().send(cmd::drive(kDriveNumber));
        return;
    }
    sendDownloadCommand();
}

void FirmwareUpgrader::sendDownloadCommand() {
    m_stage = Stage::Downloading;
    m_blocksStarted = false;
    m_download.begin(m_file.contents, m_link.settings().get(settings::kFirmwareOffset),
                     m_link.state().version());
    m_link.sender().send(m_download.command());
}

// Gives the reply that lets the blocks begin, and an empty string as soon as they have begun or
// outside the download, so that a later line is not taken for that reply.
std::string FirmwareUpgrader::expectedDownloadReply() const {
    if (m_stage != Stage::Downloading || m_blocksStarted) return {};
    return m_download.expectedReply();
}

void FirmwareUpgrader::startFirmwareBlocks() {
    if (m_stage != Stage::Downloading || m_blocksStarted) return;
    m_blocksStarted = true;
    sendNextBlock();
}

void FirmwareUpgrader::sendNextBlock() {
    // Once all data has gone, the line sent now is the closing ":d 0 0 0". No acknowledgement is
    // due for it, so the download ends and the contents can be freed; the stage stays Downloading
    // until finishFirmwareDownload() or failFirmwareDownload().
    const bool last = m_download.allSent();
    m_link.sender().send(m_download.nextBlockLine());
    if (last) {
        m_download.end();
        m_file.release();
    }
}

void FirmwareUpgrader::acknowledgeFirmwareBlock() {
    // After ":d 0 0 0" no block is outstanding.
    if (m_stage != Stage::Downloading || !m_blocksStarted || !m_download.running()) return;
    // One block is outstanding at a time: the acknowledgement is booked first, then the percentage
    // is read and the next block sent.
    m_download.acknowledge();
    m_progress.setTransferPercent(m_download.percent());
    sendNextBlock();
}

void FirmwareUpgrader::finishFirmwareDownload() {
    if (m_stage != Stage::Downloading) return;
    m_progress.setTransferPercent(100);
    m_download.end();
    m_file.release();
    // The window moves to step 3 before the reset goes out, which also disables Cancel while the
    // device installs.
    m_progress.startInstall(m_transferSize);
    sendReset();
}

// The device refused the file: it leaves the download, and leaving configuration mode then
// reports the failed upgrade.
void FirmwareUpgrader::failFirmwareDownload() {
    if (m_stage != Stage::Downloading) return;
    m_download.end();
    m_file.release();
    m_link.sender().sendExit();
}

void FirmwareUpgrader::deviceLeftUpgrade() {
    // Left while its drive was awaited ("Drive not ready"): the result says which drive.
    const std::string detail = m_stage == Stage::AttachingDrive ? noDriveDetail() : std::string();
    m_link.shell().messageBox(kFailedText, kTitle, MessageButtons::Ok, MessageIcon::Warning);
    m_link.state().firmwareCheckPending = false;
    m_link.state().mainVersionChange = false;
    m_link.shell().showStatus(StatusEvent::FirmwareFailed);
    finish(JobOutcome::Failed, kFailedText, detail);
}

std::string FirmwareUpgrader::noDriveDetail() const {
    // The volume label is the start of the device ID: "QX-004217-B" would give "QX-004217". A
    // shorter ID is used whole.
    const std::string label = m_link.identity().deviceId.substr(0, kDriveLabelLength);
    const VolumeRoots roots =
        VolumeRoots::under(m_link.settings().get(settings::kFirmwareDriveRoot));
    return filled(kNoDriveDetail, {label, roots.byLabelDir, roots.mountsFile});
}

// ---- The device drive -------------------------------------------------------------------------

void FirmwareUpgrader::checkDeviceDrive() {
    if (m_stage == Stage::AttachingDrive) lookForDrive();
}

// Polls for the drive: each look that cannot go on starts another wait of 500 ms, and
// onWaitTimer() calls back here. There is no limit on the number of looks; leaving the
// AttachingDrive stage ends them.
void FirmwareUpgrader::lookForDrive() {
    if (m_stage != Stage::AttachingDrive) return;
    const std::string label = m_link.identity().deviceId.substr(0, kDriveLabelLength);
    const DriveLookup drive = m_setup.drive.find(label);
    if (drive.state == DriveState::Mounted) {
        // A mounted drive alone is not enough. While the job is still kFirmwareAttachDrive the
        // "drive" command is not completed, so the look is repeated and "exit" is held back.
        if (m_link.state().job() != job::kFirmware) {
            startWait(Wait::Drive, kDriveLookMs);
            return;
        }
        stopWait();
        m_drivePath = drive.mountPoint;
        // copyFirmwareToDeviceDrive() runs only in this stage, so it is set before "exit" is sent.
        // The copy starts after the device has left configuration mode.
        m_stage = Stage::LeavingForCopy;
        m_link.state().setJob(job::kFirmwareFileCopied);
        m_link.sender().sendExit();
        return;
    }
    if (drive.state == DriveState::NotMounted && !m_mountAsked) askToMount(drive.device);
    // Not there yet: the device needs a moment to show its drive; keep looking until the user
    // cancels.
    startWait(Wait::Drive, kDriveLookMs);
}

// Called once for each attach, as m_mountAsked stays set until the next startTransfer(). A failed
// mount does not end the upgrade: the polling goes on, and a drive the user mounts by hand is
// found by a later look.
void FirmwareUpgrader::askToMount(const std::string& device) {
    m_mountAsked = true;
    joinWorker();
    // The function and the label are copied for the worker, since setDriveAccess() or a new
    // identification could change the members while it runs.
    auto mount = m_setup.drive.mount;
    const std::string label = m_link.identity().deviceId.substr(0, kDriveLabelLength);
    m_worker = std::thread([this, mount, device, label] {
        std::string mountPoint, error;
        const bool ok = mount(device, mountPoint, error);
        if (ok) return;  // the next look finds it mounted
        const std::string text = filled(kDriveNotMountedText, {label, error});
        postBack([this, text] {
            if (m_stage != Stage::AttachingDrive) return;
            m_link.shell().showStatus({StatusEvent::FirmwareDriveNotMounted, text});
            m_link.shell().messageBox(text, kTitle, MessageButtons::Ok, MessageIcon::Warning);
        });
    });
}

// The device has left configuration mode with its drive attached: the worker removes what an
// earlier copy cut short left there, writes the file onto the drive under a temporary name and
// renames it.
void FirmwareUpgrader::copyFirmwareToDeviceDrive() {
    if (m_stage != Stage::LeavingForCopy) return;
    m_link.features().status().stopStatusRounds();
    m_stage = Stage::Copying;
    // An earlier mount request may still be running, and assigning to a std::thread that is
    // joinable would terminate the program.
    joinWorker();
    // Each copy gets a flag of its own, so a cancel meant for an earlier copy cannot stop this
    // one.
    m_cancelWork = std::make_shared<std::atomic<bool>>(false);
    // A separate copy of the contents is needed because cancel() reaches m_file.release() while
    // the worker may still be writing.
    auto bytes = std::make_shared<const std::string>(m_file.contents);
    const std::string folder = m_drivePath;
    const std::string target = folder + "/" + FirmwareDownload::kDeviceFileName;
    // The worker reads only its own copy of the bytes and posts everything else back; the
    // destructor joins it before this object goes.
    m_worker = std::thread([this, bytes, folder, target, cancel = m_cancelWork] {
        removeStaleCopyTemporaries(folder, FirmwareDownload::kDeviceFileName);
        const std::size_t size = bytes->size();
        std::string error;
        const bool ok = writeFileInBlocks(
            target, *bytes,
            [](std::size_t written) {
                // The block size follows the bytes already written. After eight small blocks 40960
                // is still below 40961, so a ninth small one follows; from 46080 on the blocks are
                // 20480 bytes.
                return written >= kCopyLargeFrom ? kCopyBlockLarge : kCopyBlockSmall;
            },
            [this, size, cancel](std::size_t written) {
                const int percent =
                    static_cast<int>(written * 100 / std::max<std::size_t>(1, size));
                postBack([this, percent] {
                    if (m_stage == Stage::Copying) m_progress.setTransferPercent(percent);
                });
                return !*cancel;
            },
            error);
        postBack([this, ok, error] { copyDone(ok, error); });
    });
}

void FirmwareUpgrader::copyDone(bool ok, const std::string& error) {
    // After a cancel or a lost link the stage has moved on, so the worker's late result is dropped
    // and no second message appears.
    if (m_stage != Stage::Copying) return;
    if (!ok) {
        const std::string text = filled(kCopyFailedText, {error});
        m_link.state().setJob(job::kNone);
        m_link.state().firmwareCheckPending = false;
        m_link.state().mainVersionChange = false;
        m_link.shell().showStatus({StatusEvent::FirmwareCopyFailed, text});
        m_link.shell().messageBox(text, kTitle, MessageButtons::Ok, MessageIcon::Warning);
        finish(JobOutcome::Failed, text);
        return;
    }
    m_progress.setTransferPercent(100);
    m_stage = Stage::Installing;
    // The device left configuration mode for the copy, so it is called back into it;
    // installCopiedFirmware() then sends the reset.
    m_link.sender().sendConfig();
}

void FirmwareUpgrader::installCopiedFirmware() {
    if (m_stage != Stage::Installing) return;
    m_progress.startInstall(m_transferSize);
    m_file.release();
    sendReset();
}

void FirmwareUpgrader::sendReset() {
    m_stage = Stage::Restarting;
    // Marks the coming disconnection as expected. It outlives the stage, which
    // closeFirmwareWindow() sets to Idle on reconnection, and keeps running() true until the
    // result is given.
    m_awaitingRestart = true;
    m_link.sender().send(cmd::kReset);
}

// ---- After the restart ------------------------------------------------------------------------

void FirmwareUpgrader::versionDetected(int mainVersion) {
    if (!m_awaitingRestart || !m_link.state().mainVersionChange || mainVersion != 2) return;
    // The device is asked about its configuration until it is ready.
    startWait(Wait::ConfigState, kConfigStateAgainMs);
}

// READY is tested first, so a line that also holds '-' counts as ready. The wait runs once per
// start and was cleared before the status was asked for, so a '-' must start it again to get
// another question.
void FirmwareUpgrader::configStateDuringVersionChange(const std::string& generalStatus) {
    const std::string config = configLineOf(generalStatus);
    if (config.find("READY") != std::string::npos) {
        stopWait();
        m_link.context().identifyAfter(kIdentifyWhenReadyMs);
    } else if (config.find('-') != std::string::npos) {
        startWait(Wait::ConfigState, kConfigStateAgainMs);
    }
}

void FirmwareUpgrader::deviceIdentified(bool firmwareChecked, bool firmwareUnchanged) {
    if (!m_awaitingRestart) return;
    m_awaitingRestart = false;
    stopWait();
    LinkState& s = m_link.state();
    // Fails the upgrade only when a check was made and found the old firmware. Without a check, as
    // after installing an equal build, coming back counts as success.
    if (firmwareChecked && firmwareUnchanged) {
        m_link.shell().showStatus(StatusEvent::FirmwareUnchanged);
        m_versionChange = false;
        finish(JobOutcome::Failed, ReplyHandlers::kFirmwareUnchangedText);
        return;
    }
    m_link.shell().showStatus(StatusEvent::FirmwareSucceeded);
    const bool writeNext = m_versionChange;
    m_versionChange = false;
    // The upgrade's result is reported before the job changes to kWrite, so the write begins as a
    // job of its own. The local copy of the flag carries the decision past this call.
    finish(JobOutcome::Succeeded, kSucceededText);
    if (!writeNext) return;
    // The converted configuration goes to the device with the normal write, which reads the
    // device's new configuration first.
    s.mainVersionChange = false;
    s.setJob(job::kWrite);
    s.writeLineIndex = 1;
    m_link.shell().showStatus(StatusEvent::Writing);
    m_link.features().transfer().transferStarting(ProgressKind::Write);
}

// ---- Waits, cancel, the end ------------------------------------------------------------------

void FirmwareUpgrader::startWait(Wait wait, int ms) {
    m_wait = wait;
    m_waitTimer.start(ms);
}

void FirmwareUpgrader::stopWait() {
    m_wait = Wait::None;
    m_waitTimer.stop();
}

void FirmwareUpgrader::onWaitTimer() {
    // stopWait() clears m_wait, so the kind is saved first. Stopping before the work lets
    // lookForDrive() start the next wait without it being cancelled here.
    const Wait wait = m_wait;
    stopWait();
    if (wait == Wait::Drive) {
        lookForDrive();
    } else if (wait == Wait::ConfigState) {
        const LinkState& s = m_link.state();
        if (m_link.isPortOpen() && s.mainVersionChange && !s.inConfigMode)
            m_link.sender().sendStatus();
    }
}

void FirmwareUpgrader::cancel() {
    // In step 3 Cancel is refused until the expected installation time has passed, so the device
    // is not reset in the middle of installing.
    if (!m_progress.isOpen() || !m_progress.cancelEnabled()) return;
    if (m_cancelWork) *m_cancelWork = true;
    LinkState& s = m_link.state();
    s.setJob(job::kNone);
    s.mainVersionChange = false;
    m_link.sender().send(cmd::kReset);
    m_link.shell().showStatus(StatusEvent::BottomCleared);
    finish(JobOutcome::Cancelled, kCancelledText);
}

void FirmwareUpgrader::restartNotSeen(const std::string& text) {
    if (!m_awaitingRestart) return;
    LinkState& s = m_link.state();
    s.firmwareCheckPending = false;
    s.mainVersionChange = false;
    m_versionChange = false;
    m_link.shell().showStatus({StatusEvent::FirmwareNotBack, text});
    finish(JobOutcome::Failed, text);
}

void FirmwareUpgrader::linkLost() {
    // Back after the restart (the connection closed the window) and gone again before the
    // identification: nothing is left to wait for.
    if (m_stage == Stage::Idle && m_awaitingRestart) {
        restartNotSeen(kGoneAfterRestartText);
        return;
    }
    // Losing the link in Restarting is the normal effect of the reset and must not end the
    // upgrade.
    if (m_stage == Stage::Idle || m_stage == Stage::Restarting) return;
    if (m_cancelWork) *m_cancelWork = true;
    m_link.state().mainVersionChange = false;
    m_link.state().firmwareCheckPending = false;
    m_link.shell().showStatus(StatusEvent::FirmwareLinkLost);
    finish(JobOutcome::Failed, kLostText);
    m_link.shell().messageBox(kLostText, kTitle, MessageButtons::Ok, MessageIcon::Warning);
}

// The link reconnects (or connects for the first time): a window left open closes. An upgrade
// that did not get as far as the restart cannot go on on the new link.
void FirmwareUpgrader::closeFirmwareWindow() {
    if (m_stage != Stage::Idle && m_stage != Stage::Restarting) {
        if (m_cancelWork) *m_cancelWork = true;
        finish(JobOutcome::Failed, kLostText);
        return;
    }
    m_progress.close();
    // m_awaitingRestart is left set: the window is gone, but the result still has to come from
    // deviceIdentified() or restartNotSeen().
    if (m_stage == Stage::Restarting) m_stage = Stage::Idle;
}

// Every ending passes through here. The state is cleared before the result is reported, so
// running() is already false when finishJob() is called. Callers clear the job first if they want
// the status round, which needs job kNone, an open port and version 2; after a success none is
// started.
void FirmwareUpgrader::finish(JobOutcome outcome, const std::string& text,
                              const std::string& detail) {
    m_progress.close();
    resetState();
    m_awaitingRestart = false;
    // Closing the window starts a status round on a second-generation device.
    if (m_link.state().version() == 2 && m_link.isPortOpen() &&
        m_link.state().job() == job::kNone && outcome != JobOutcome::Succeeded)
        m_link.features().status().startStatusRound();
    if (m_resultGiven) return;
    m_resultGiven = true;
    m_link.context().finishJob(job::kFirmware, outcome, text, detail);
}

// Does not join the worker, which could hold up the loop; a copy that is still running is stopped
// through m_cancelWork and its late posts fail their stage checks.
void FirmwareUpgrader::resetState() {
    m_stage = Stage::Idle;
    stopWait();
    m_download.end();
    m_file.release();
    m_blocksStarted = false;
}

void FirmwareUpgrader::joinWorker() {
    if (m_worker.joinable()) m_worker.join();
}

void FirmwareUpgrader::postBack(std::function<void()> task) {
    // The posted task holds a weak pointer to m_alive, which goes with this object. A task that
    // runs later finds it expired and never touches the captured this.
    m_link.scheduler().post([alive = std::weak_ptr<bool>(m_alive), task = std::move(task)] {
        if (alive.lock()) task();
    });
}

}  // namespace ostrel
