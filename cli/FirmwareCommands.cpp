// upgrade and convert: the firmware upgrade job of the tool core on a device over USB, the
// relay's upgrade of a device reached through it (--relay-firmware), and the conversion of a
// first-generation configuration file.
#include "CliCommands.h"
#include "JsonText.h"
#include "PathProblems.h"
#include "SessionRunner.h"

#include "cloud/session/CloudJobs.h"
#include "core/StartUp.h"
#include "device/firmware/FirmwareUpgrader.h"
#include "device/link/PortList.h"
#include "files/ConfigFile.h"
#include "platform/Clock.h"
#include "platform/LoopScheduler.h"
#include "platform/PortHolders.h"
#include "platform/VolumeMounts.h"

namespace ostrel::cli {
namespace {

// After the write that follows a change of main version the device is reset.
constexpr int kResetAfterWriteMs = 5000;
// Once the device is back, its identification gives the upgrade's result within this time; the
// identification after a change of main version waits for the device's configuration first.
constexpr int kResultAfterWaitMs = 120000;

void fail(CliShell& shell, const std::string& text) {
    shell.messageBox(text, {}, MessageButtons::Ok, MessageIcon::Error);
}

// The upgrade's result: the session connects the device again after its restart and checks
// the new firmware, or ends the upgrade when the device does not come back in time.
std::optional<JobResult> waitForUpgradeEnd(SessionRunner& run) {
    const Session& session = run.session();
    const JobResult* result = nullptr;
    const auto ended = [&] {
        result = session.resultOf({job::kFirmware});
        return result != nullptr;
    };
    // Until the restart the device answers all the time; then the session waits for it.
    if (!run.waitFor([&] { return ended() || session.awaitingDevice() || !session.isConnected(); },
                     "the firmware upgrade"))
        return std::nullopt;
    if (result) return *result;
    if (!session.awaitingDevice()) {
        run.settle(ended, 0);  // the end the link's loss gave, if any
        if (!result)
            run.shell().messageBox("The device went away during the firmware upgrade", {},
                                   MessageButtons::Ok, MessageIcon::Error);
        return result ? std::optional<JobResult>(*result) : std::nullopt;
    }
    run.settle(ended, session.reconnectPolicy().restartTimeoutMs + kResultAfterWaitMs);
    if (!result)
        run.shell().messageBox("The device was not identified after its restart", {},
                               MessageButtons::Ok, MessageIcon::Error);
    return result ? std::optional<JobResult>(*result) : std::nullopt;
}

// A second-generation device given the file on its drive ([FW] CopyV2=1) that leaves the
// upgrade while the file is to be copied showed no drive the tool could find: the failure line
// says which drive was looked for, where, and how to do without it.
std::string driveFailureReason(SessionRunner& run, const StatusReport& report) {
    if (report.event != StatusEvent::FirmwareFailed) return {};
    const Settings& settings = run.core().settings();
    if (run.session().state().version() != 2 || settings.get(settings::kFirmwareCopyV2) != 1 ||
        run.shell().firmwareStepReached() != 2)
        return {};
    const std::string label =
        run.session().identity().deviceId.substr(0, FirmwareUpgrader::kDriveLabelLength);
    const VolumeRoots roots = VolumeRoots::under(settings.get(settings::kFirmwareDriveRoot));
    return "No device drive labelled " + label + " was found (looked for in " + roots.byLabelDir +
           " and " + roots.mountsFile +
           "). Plug the device in with its drive shown, or set [FW] CopyV2=0 in init.ini to send "
           "the file over the console.";
}

// The relay's newest firmware, as the window asks for it at start: a connection of its own.
bool queryRelayFirmware(SessionRunner& run) {
    Session& session = run.session();
    session.clearResults();
    if (!session.queryLastFirmware()) return false;
    const std::optional<JobResult> result =
        run.waitForResult({cloud_job::kFirmwareQuery}, "the cloud server's firmware offer");
    if (!result || !result->succeeded()) return false;
    const Session& s = session;
    // The query closes its connection once it has the answer.
    return run.waitFor([&] { return !s.cloudConnected(); }, "the cloud server to close");
}

// upgrade --relay-firmware --cloud CODE: the relay copies its newest firmware to the device;
// the copy's progress is shown, its end (or the relay's stop) is the result.
int relayUpgrade(const CliOptions& o, CliShell& shell, std::ostream& out) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !queryRelayFirmware(run) || !run.connectAndIdentify())
        return kExitFailure;
    Session& session = run.session();
    // The engine enables the Upgrade button by the offer and the device's build.
    if (!run.cloudView().upgradeEnabled()) {
        fail(shell, "The cloud server offers firmware " + session.relayFirmware() +
                        ", older than the device's build " + session.identity().build +
                        ": nothing to upgrade");
        return kExitFailure;
    }
    session.clearResults();
    shell.clearError();
    if (!session.startRelayUpgrade()) return kExitFailure;
    const std::optional<JobResult> result =
        run.waitForResult({cloud_job::kFirmwareUpgrade}, "the cloud server's firmware copy");
    if (!result || !result->succeeded()) return kExitFailure;
    shell.setBottomStatus(status_colour::kSuccess, result->text);
    if (o.json) {
        JsonObject outcome;
        outcome.add("ok", true)
            .add("main_version", session.state().version())
            .addText("firmware", session.relayFirmware())
            .add("configuration_converted", false)
            .addText("autosave", "");
        out << outcome.text() << "\n";
    }
    return kExitSuccess;
}

}  // namespace

int runUpgrade(const CliOptions& o, CliShell& shell, std::ostream& out) {
    if (o.relayFirmware) return relayUpgrade(o, shell, out);
    if (o.arguments.size() != 1) {
        shell.showUsage(helpText("upgrade"));
        return kExitUsage;
    }
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    Session& session = run.session();
    session.clearResults();
    shell.clearError();
    shell.setAssumeYes(o.yes);
    shell.setFailureReason(
        [&run](const StatusReport& report) { return driveFailureReason(run, report); });
    // The reason reads this run: it goes before the run does.
    const struct ReasonScope {
        CliShell& shell;
        ~ReasonScope() { shell.setFailureReason({}); }
    } reasonScope{shell};
    if (!session.startUpgrade(o.arguments[0])) {
        if (!shell.sawError()) fail(shell, "The firmware upgrade was not started");
        return kExitFailure;
    }
    const bool writeFollows = session.upgradeChangesMainVersion();
    const std::optional<JobResult> result = waitForUpgradeEnd(run);
    if (!result) return kExitFailure;
    if (!result->succeeded()) {
        run.reportFailure(*result);
        return kExitFailure;
    }
    if (writeFollows) {
        const std::optional<JobResult> written =
            run.waitForResult({job::kWrite}, "the converted configuration to be written");
        if (!written || !written->succeeded()) return kExitFailure;
        run.settle([&] { return !session.isConnected(); }, kResetAfterWriteMs);
    }
    if (o.json) {
        JsonObject outcome;
        outcome.add("ok", true)
            .add("main_version", session.state().version())
            .addText("firmware", session.identity().firmwareVersion)
            .add("configuration_converted", writeFollows)
            .addText("autosave", writeFollows ? run.core().configFiles().lastSavedPath() : "");
        out << outcome.text() << "\n";
    }
    return kExitSuccess;
}

int runConvert(const CliOptions& o, CliShell& shell, std::ostream& out) {
    if (o.arguments.size() != 1 || o.output.empty()) {
        shell.showUsage(helpText("convert"));
        return kExitUsage;
    }
    LoopScheduler loop(LoopScheduler::Time::Real);
    SystemClock clock;
    StartUpOptions startUp;
    startUp.documentsDir = o.documents;
    ToolCore core(loop, shell, clock, runStartUp(startUp));
    if (!core.openDatabase()) {
        fail(shell, "The parameter database cannot be opened: " + core.paths().dataDb);
        return kExitFailure;
    }
    shell.setFilePassword(o.filePassword);
    shell.answerOpenFile(o.arguments[0]);
    if (!core.configFiles().load()) {
        if (!shell.sawError()) fail(shell, "The file was not loaded: " + o.arguments[0]);
        return kExitFailure;
    }
    if (core.mainVersion() != 1) {
        fail(shell, o.arguments[0] +
                        " is not a file of the first main version: nothing to convert; give a "
                        "file read from a first-generation device");
        return kExitFailure;
    }
    if (!core.store().convertToMainVersion2(false, true)) {
        fail(shell, "The conversion failed; nothing was written");
        return kExitFailure;
    }
    core.setMainVersion(2);
    shell.answerSaveFile(o.output);
    if (!core.configFiles().save(false, o.filePassword.value_or(""))) {
        const std::string why = whyUnwritable(o.output);
        fail(shell, "The converted configuration was not saved to " + o.output +
                        (why.empty() ? std::string() : ": " + why));
        return kExitFailure;
    }
    const std::string saved = core.configFiles().lastSavedPath();
    shell.setBottomStatus(status_colour::kSuccess, "Converted " + o.arguments[0] + " to " + saved);
    if (o.json) {
        JsonObject outcome;
        outcome.add("ok", true)
            .add("input", o.arguments[0])
            .add("output", saved)
            .add("main_version", 2);
        out << outcome.text() << "\n";
    }
    return kExitSuccess;
}

}  // namespace ostrel::cli
