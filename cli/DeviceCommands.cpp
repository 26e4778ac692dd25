// identify, read, write, reset, defaults: the tool core's jobs on a device over USB. Each
// command starts the job the window starts and decides by the job's result.
#include "CliCommands.h"
#include "JsonText.h"
#include "SessionRunner.h"

#include "core/AtomicFile.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileText.h"

#include <cstring>

namespace ostrel::cli {
namespace {

// After a successful write or set defaults the device is reset a moment later and goes away.
constexpr int kResetAfterWriteMs = 5000;

void fail(CliShell& shell, const std::string& text) {
    shell.messageBox(text, {}, MessageButtons::Ok, MessageIcon::Error);
}

std::vector<std::pair<std::string, std::string>> identityFields(const DeviceIdentity& id,
                                                                int mainVersion) {
    return {{"main_version", std::to_string(mainVersion)},
            {"device_id", id.deviceId},
            {"serial_number", id.serialNumber},
            {"type", id.type},
            {"firmware", id.firmwareVersion},
            {"version", id.version},
            {"build", id.build},
            {"build_date", id.buildDate},
            {"boot", id.bootVersion},
            {"cpu_id", id.cpuId},
            {"mac", id.ethernetMac},
            {"wifi_mac", id.wifiMac},
            {"imei", id.imei},
            {"ccid1", id.ccid1},
            {"ccid2", id.ccid2}};
}

void printIdentity(const DeviceIdentity& id, int mainVersion, bool json, std::ostream& out) {
    const auto fields = identityFields(id, mainVersion);
    if (json) {
        out << jsonObject(fields, true) << "\n";
        return;
    }
    for (const auto& [key, value] : fields) {
        if (!value.empty()) out << key << ": " << value << "\n";
    }
}

// Waits for the end of a write or set-defaults job, then for the device's reset.
bool waitForWriteEnd(SessionRunner& run, int jobCode, const std::string& what) {
    const JobResult* result = run.waitForResult({jobCode}, "the " + what);
    if (!result || !result->succeeded()) return false;
    if (result->outcome == JobOutcome::NothingToDo) {
        run.shell().setBottomStatus(status_colour::kSuccess, result->text);
        return true;
    }
    const Session& session = run.session();
    run.settle([&] { return !session.isConnected(); }, kResetAfterWriteMs);
    run.waitForDeviceGone();
    return true;
}

bool saveOutputs(const CliOptions& o, ToolCore& core, CliShell& shell) {
    ConfigFiles& files = core.configFiles();
    if (!files.lastSavedPath().empty())
        shell.setBottomStatus(status_colour::kPlain, "Autosaved " + files.lastSavedPath());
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

// The file is looked at before the device is: a file that is no configuration, or a damaged
// one, ends the command before anything is sent.
bool checkConfigurationFile(const std::string& path, ToolCore& core, CliShell& shell) {
    std::string bytes;
    std::size_t size = 0;
    if (readFileBytes(path, config_file::kMaxBytes, bytes, size) != FileReadResult::Ok) {
        fail(shell, "Cannot read " + path);
        return false;
    }
    const ConfigFileShape shape = configFileShape(bytes, core.fileKey());
    explicit_bzero(bytes.data(), bytes.size());
    if (shape == ConfigFileShape::Configuration) return true;
    fail(shell, configFileProblem(shape, path, size));
    return false;
}

// Loads the file as the window's Load does.
bool loadForWrite(const std::string& path, ToolCore& core, CliShell& shell) {
    shell.answerOpenFile(path);
    switch (core.loadConfigurationFile()) {
        case LoadResult::Loaded:
            return true;
        case LoadResult::ConversionFailed:
            return false;  // the reason is shown
        case LoadResult::NotLoaded:
            break;
    }
    if (!shell.sawError()) fail(shell, "The file was not loaded: " + path);
    return false;
}

}  // namespace

int runIdentify(const CliOptions& o, CliShell& shell, std::ostream& out) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    printIdentity(run.session().identity(), run.session().state().version(), o.json, out);
    return kExitSuccess;
}

int runRead(const CliOptions& o, CliShell& shell, std::ostream& out) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    Session& session = run.session();
    session.clearResults();
    shell.clearError();
    session.startRead();
    const JobResult* result = run.waitForResult({job::kRead}, "the configuration");
    if (!result || !result->succeeded()) return kExitFailure;
    // The configuration is stored once the read has succeeded: a device that goes away while
    // it logs out changes nothing of that.
    if (!run.waitFor([&] { return session.jobEnded() || session.linkFailed(); },
                     "the device to leave configuration mode"))
        return kExitFailure;
    if (!saveOutputs(o, run.core(), shell)) return kExitFailure;
    if (o.json) {
        ToolCore& core = run.core();
        auto fields = identityFields(session.identity(), session.state().version());
        fields.resize(2);  // main version and device ID
        fields.emplace_back("autosave", core.configFiles().lastSavedPath());
        fields.emplace_back("output", o.output);
        fields.emplace_back("plain", o.plain);
        out << jsonObject(fields, true) << "\n";
    }
    return kExitSuccess;
}

int runWrite(const CliOptions& o, CliShell& shell) {
    if (o.arguments.size() != 1) {
        shell.setBottomStatus(status_colour::kPlain, helpText("write"));
        return kExitUsage;
    }
    SessionRunner run(o, shell);
    if (!checkConfigurationFile(o.arguments[0], run.core(), shell)) return kExitFailure;
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    shell.setFilePassword(o.filePassword);
    if (!loadForWrite(o.arguments[0], run.core(), shell)) return kExitFailure;
    run.session().clearResults();
    shell.clearError();
    shell.setAssumeYes(o.yes);
    if (!run.session().startWrite()) {
        fail(shell, "Write cancelled");
        return kExitFailure;
    }
    return waitForWriteEnd(run, job::kWrite, "write") ? kExitSuccess : kExitFailure;
}

int runReset(const CliOptions& o, CliShell& shell) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    Session& session = run.session();
    session.clearResults();
    session.startReset();
    const JobResult* result = run.waitForResult({job::kReset}, "the device to reset");
    if (!result || !result->succeeded()) return kExitFailure;
    // "reset" sent: the device goes away and the link is closed.
    run.settle([&] { return !session.isConnected(); }, kResetAfterWriteMs);
    run.waitForDeviceGone();
    return kExitSuccess;
}

int runDefaults(const CliOptions& o, CliShell& shell) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    run.session().clearResults();
    shell.clearError();
    shell.setAssumeYes(o.yes);
    if (!run.session().startSetDefaults()) {
        fail(shell, "Set defaults cancelled");
        return kExitFailure;
    }
    return waitForWriteEnd(run, job::kSetDefaults, "set defaults") ? kExitSuccess : kExitFailure;
}

}  // namespace ostrel::cli
