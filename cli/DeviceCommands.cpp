// identify, read, write, reset, defaults: the tool core's jobs on a device over USB.
#include "CliCommands.h"
#include "DeviceSession.h"

#include "core/AtomicFile.h"
#include "device/ConfigReader.h"
#include "files/ConfigFile.h"

#include <cstring>

namespace ostrel::cli {
namespace {

// Shown by the parameter store whenever a configuration text has been applied.
constexpr const char* kTextAppliedStatus = "File loaded";
constexpr const char* kWriteSuccessText = "Write device is successful";
constexpr const char* kOlderFileText =
    "The file version is older than the connected device and needs to be converted. Please check the converted data!";
// After a successful write or set defaults the device is reset a moment later and goes away.
constexpr int kResetAfterWriteMs = 5000;

void fail(CliShell& shell, const std::string& text) {
    shell.messageBox(text, {}, MessageButtons::Ok, MessageIcon::Error);
}

void printIdentity(const DeviceIdentity& id, int mainVersion, std::ostream& out) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"device_id", &id.deviceId},      {"serial_number", &id.serialNumber}, {"type", &id.type},
        {"firmware", &id.firmwareVersion}, {"version", &id.version},          {"build", &id.build},
        {"build_date", &id.buildDate},    {"boot", &id.bootVersion},          {"cpu_id", &id.cpuId},
        {"mac", &id.ethernetMac},         {"wifi_mac", &id.wifiMac},          {"imei", &id.imei},
        {"ccid1", &id.ccid1},             {"ccid2", &id.ccid2},
    };
    out << "main_version: " << mainVersion << "\n";
    for (const auto& [key, value] : fields) {
        if (!value->empty()) out << key << ": " << *value << "\n";
    }
}

// Waits for the end of a write or set-defaults job: the success message, then the device's reset.
bool waitForWriteEnd(DeviceSession& session, const std::string& what) {
    CliShell& shell = session.shell();
    const LinkState& s = session.core().link().state();
    bool nothingToWrite = false;
    const bool ended = session.waitFor(
        [&] {
            // The device's text was applied and no first line went out: every value is equal.
            nothingToWrite = s.job() == job::kWrite && s.inConfigMode && s.writeLineIndex == 1 &&
                             shell.sawStatus(kTextAppliedStatus);
            return nothingToWrite || shell.sawStatus(kWriteSuccessText) || shell.sawError() || session.linkFailed();
        },
        what);
    if (nothingToWrite) {
        shell.setBottomStatus(status_colour::kSuccess, "Nothing to write: the device holds these values");
        return true;
    }
    if (!ended || !shell.sawStatus(kWriteSuccessText)) {
        if (ended && !shell.sawError()) fail(shell, "The device did not confirm the " + what);
        return false;
    }
    session.settle([&] { return !session.core().link().isPortOpen(); }, kResetAfterWriteMs);
    return true;
}

bool saveOutputs(const CliOptions& o, ToolCore& core, CliShell& shell) {
    ConfigFiles& files = core.configFiles();
    if (!files.lastSavedPath().empty()) shell.setBottomStatus(status_colour::kPlain, "Autosaved " + files.lastSavedPath());
    const std::string password = o.filePassword.value_or("");
    if (!o.output.empty()) {
        shell.answerSaveFile(o.output);
        if (!files.save(false, password)) {
            fail(shell, "The configuration was not saved to " + o.output);
            return false;
        }
        shell.setBottomStatus(status_colour::kPlain, "Saved " + files.lastSavedPath());
    }
    if (!o.plain.empty()) {
        std::string text;
        const bool ok = files.buildPlainText(password, text) && writeFileAtomically(o.plain, text);
        if (!text.empty()) explicit_bzero(text.data(), text.size());
        if (!ok) {
            fail(shell, "The plain text was not written to " + o.plain);
            return false;
        }
    }
    return true;
}

// Loads the file as "Load file" does. A first-generation file for a second-generation device
// would need the conversion between main versions, which this front end does not offer yet: the
// main version goes back and the load counts as failed.
bool loadForWrite(const std::string& path, ToolCore& core, CliShell& shell) {
    const int before = core.link().state().version();
    shell.answerOpenFile(path);
    if (!core.configFiles().load()) {
        if (!shell.sawError()) fail(shell, "The file was not loaded: " + path);
        return false;
    }
    if (before == 2 && core.link().state().version() == 1) {
        shell.messageBox(kOlderFileText, "Version problem", MessageButtons::Ok, MessageIcon::Information);
        core.link().state().mainVersion.store(before);
        core.store().setMainVersion(before);
        fail(shell, "Converting a first-generation file is not available in ostrel-cli");
        return false;
    }
    return true;
}

}  // namespace

int runIdentify(const CliOptions& o, CliShell& shell, std::ostream& out) {
    DeviceSession session(o, shell);
    if (!session.prepare() || !session.connectAndIdentify()) return kExitFailure;
    printIdentity(session.core().link().identity(), session.core().link().state().version(), out);
    return kExitSuccess;
}

int runRead(const CliOptions& o, CliShell& shell) {
    DeviceSession session(o, shell);
    if (!session.prepare() || !session.connectAndIdentify()) return kExitFailure;
    shell.clearHistory();
    shell.clearError();
    session.core().startRead();
    const bool ended = session.waitFor(
        [&] {
            return (shell.sawStatus(ConfigReader::kSuccessText) && session.jobEnded()) || shell.sawError() ||
                   session.linkFailed();
        },
        "the configuration");
    if (!ended || !shell.sawStatus(ConfigReader::kSuccessText)) return kExitFailure;
    return saveOutputs(o, session.core(), shell) ? kExitSuccess : kExitFailure;
}

int runWrite(const CliOptions& o, CliShell& shell) {
    if (o.arguments.size() != 1) {
        shell.setBottomStatus(status_colour::kPlain, helpText("write"));
        return kExitUsage;
    }
    DeviceSession session(o, shell);
    if (!session.prepare() || !session.connectAndIdentify()) return kExitFailure;
    shell.setFilePassword(o.filePassword);
    if (!loadForWrite(o.arguments[0], session.core(), shell)) return kExitFailure;
    shell.clearHistory();
    shell.clearError();
    shell.setAssumeYes(o.yes);
    if (!session.core().startWrite()) {
        fail(shell, "Write cancelled");
        return kExitFailure;
    }
    return waitForWriteEnd(session, "write") ? kExitSuccess : kExitFailure;
}

int runReset(const CliOptions& o, CliShell& shell) {
    DeviceSession session(o, shell);
    if (!session.prepare() || !session.connectAndIdentify()) return kExitFailure;
    DeviceLink& link = session.core().link();
    session.core().startReset();
    // "reset" sent: the device goes away and the link is closed.
    if (!session.waitFor([&] { return session.linkFailed(); }, "the device to reset")) return kExitFailure;
    return link.state().wrongPassword ? kExitFailure : kExitSuccess;
}

int runDefaults(const CliOptions& o, CliShell& shell) {
    DeviceSession session(o, shell);
    if (!session.prepare() || !session.connectAndIdentify()) return kExitFailure;
    shell.clearHistory();
    shell.clearError();
    shell.setAssumeYes(o.yes);
    if (shell.messageBox("Are you sure you want to set device parameters to default?", "Set Default",
                         MessageButtons::YesNo, MessageIcon::Question) != Answer::Yes) {
        fail(shell, "Set defaults cancelled");
        return kExitFailure;
    }
    // The Connection page's Set Defaults: clear the values, then job 17.
    ToolCore& core = session.core();
    core.store().clearValues(core.store().currentTable());
    core.link().state().defaultsApplied = false;
    core.link().sequencer().startJob(job::kSetDefaults);
    return waitForWriteEnd(session, "set defaults") ? kExitSuccess : kExitFailure;
}

}  // namespace ostrel::cli
