// upgrade and convert: the firmware upgrade job of the tool core on a device over USB, and the
// conversion of a first-generation configuration file.
#include "CliCommands.h"
#include "DeviceSession.h"

#include "core/StartUp.h"
#include "device/PortList.h"
#include "files/ConfigFile.h"
#include "platform/Clock.h"
#include "platform/LoopScheduler.h"
#include "platform/PortHolders.h"

namespace ostrel::cli {
namespace {

// After the write that follows a change of main version the device is reset.
constexpr int kResetAfterWriteMs = 5000;

void fail(CliShell& shell, const std::string& text) {
    shell.messageBox(text, {}, MessageButtons::Ok, MessageIcon::Error);
}

// The Connection page lists the ports of present devices; the tool's own open port is not
// probed free, so it counts once more.
int portsListed(const ToolCore& core) {
    const PortListing listing = listPorts(core.settings(), false, false, probeNode, nullptr);
    return static_cast<int>(listing.numbers.size()) + 1;
}

// The device resets to install the firmware: wait for it to come back and connect again.
bool reconnectAfterReset(DeviceSession& session) {
    ToolCore& core = session.core();
    if (!session.waitFor([&] { return !core.link().isPortOpen(); }, "the device to reset"))
        return false;
    const std::string node = core.link().nodeToOpen();
    if (!session.waitFor([&] { return isNodePresent(node); }, "the device to come back"))
        return false;
    // The port reappears a moment before the device answers on it.
    session.settle([] { return false; }, ConnectionControl::kAutoReconnectMs);
    core.link().state().reconnectAfterReset = false;
    return core.connection().connect();
}

const JobResult* waitForUpgradeEnd(DeviceSession& session) {
    CliShell& shell = session.shell();
    FirmwareUpgrader& firmware = session.core().firmware();
    const JobResult* result = nullptr;
    const bool ended = session.waitFor(
        [&] {
            result = shell.resultOf({job::kFirmware});
            return result != nullptr || !session.core().link().isPortOpen();
        },
        "the firmware upgrade");
    if (!ended || result) return result;
    if (!firmware.awaitingRestart()) {
        if (!shell.sawError()) fail(shell, "The device went away during the firmware upgrade");
        return nullptr;
    }
    if (!reconnectAfterReset(session)) return nullptr;
    // The identification after the restart checks the firmware; after a change of main
    // version the device first needs a while to prepare its configuration.
    session.waitFor([&] { return (result = shell.resultOf({job::kFirmware})) != nullptr; },
                    "the device to be identified after the upgrade");
    return result;
}

}  // namespace

int runUpgrade(const CliOptions& o, CliShell& shell) {
    if (o.arguments.size() != 1) {
        shell.setBottomStatus(status_colour::kPlain, helpText("upgrade"));
        return kExitUsage;
    }
    DeviceSession session(o, shell);
    if (!session.prepare() || !session.connectAndIdentify()) return kExitFailure;
    ToolCore& core = session.core();
    shell.clearResults();
    shell.clearError();
    shell.setAssumeYes(o.yes);
    if (!core.firmware().startUpgrade(portsListed(core), o.arguments[0])) {
        if (!shell.sawError()) fail(shell, "The firmware upgrade was not started");
        return kExitFailure;
    }
    const bool writeFollows = core.firmware().changesMainVersion();
    const JobResult* result = waitForUpgradeEnd(session);
    if (!result) return kExitFailure;
    if (!result->succeeded()) {
        if (!shell.sawError()) fail(shell, result->text);
        return kExitFailure;
    }
    if (!writeFollows) return kExitSuccess;
    const JobResult* written = nullptr;
    if (!session.waitFor([&] { return (written = shell.resultOf({job::kWrite})) != nullptr; },
                         "the converted configuration to be written"))
        return kExitFailure;
    if (!written->succeeded()) {
        if (!shell.sawError()) fail(shell, written->text);
        return kExitFailure;
    }
    session.settle([&] { return !core.link().isPortOpen(); }, kResetAfterWriteMs);
    return kExitSuccess;
}

int runConvert(const CliOptions& o, CliShell& shell) {
    if (o.arguments.size() != 1 || o.output.empty()) {
        shell.setBottomStatus(status_colour::kPlain, helpText("convert"));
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
        fail(shell,
             o.arguments[0] + " is not a file of the first main version: nothing to convert");
        return kExitFailure;
    }
    if (!core.store().convertToMainVersion2(false, true)) {
        fail(shell, "The conversion failed; nothing was written");
        return kExitFailure;
    }
    core.setMainVersion(2);
    shell.answerSaveFile(o.output);
    if (!core.configFiles().save(false, o.filePassword.value_or(""))) {
        fail(shell, "The converted configuration was not saved to " + o.output);
        return kExitFailure;
    }
    shell.setBottomStatus(status_colour::kSuccess, "Converted " + o.arguments[0] + " to " +
                                                       core.configFiles().lastSavedPath());
    return kExitSuccess;
}

}  // namespace ostrel::cli
