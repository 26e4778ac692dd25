// identify, read, write, reset, defaults, sim: the tool core's jobs on a device over USB (and
// identify, reset and sim through the cloud relay with --cloud). Each command starts the job
// the window starts and decides by the job's result.
#include "CliCommands.h"
#include "JsonText.h"
#include "PathProblems.h"
#include "SessionRunner.h"

#include "cloud/session/CloudJobs.h"
#include "core/AtomicFile.h"
#include "core/TerminalText.h"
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

std::vector<std::pair<std::string, std::string>> identityTexts(const DeviceIdentity& id) {
    return {{"device_id", id.deviceId},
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

// The device's own texts may hold any byte: a text line shows control bytes as \xNN, so that
// none moves the cursor or splits a line; JSON escapes them by itself.
void printIdentity(const DeviceIdentity& id, int mainVersion, bool json, std::ostream& out) {
    if (json) {
        JsonObject object;
        object.add("main_version", mainVersion);
        for (const auto& [key, value] : identityTexts(id)) object.addText(key, value);
        out << object.text() << "\n";
        return;
    }
    out << "main_version: " << mainVersion << "\n";
    for (const auto& [key, value] : identityTexts(id)) {
        if (!value.empty()) out << key << ": " << terminalSafe(value) << "\n";
    }
}

// The outcome object of a command whose result is no record.
void printOutcome(std::ostream& out, const JsonObject& fields = {}) {
    JsonObject outcome;
    outcome.add("ok", true);
    const std::string rest = fields.text();
    out << (rest == "{}" ? outcome.text() : "{\"ok\": true, " + rest.substr(1)) << "\n";
}

// Waits for the end of a write or set-defaults job, then for the device's reset.
// The result, or null when the job failed.
// The write's result and the file it autosaved, taken before the wait for the reset: through
// the relay the read-back of a verified write may autosave again meanwhile.
struct WriteEnd {
    JobResult result;
    std::string autosaved;
};

std::optional<WriteEnd> waitForWriteEnd(SessionRunner& run, int jobCode, const std::string& what) {
    const std::optional<JobResult> result = run.waitForResult({jobCode}, "the " + what);
    if (!result || !result->succeeded()) return std::nullopt;
    if (result->outcome == JobOutcome::NothingToDo) {
        run.shell().setBottomStatus(status_colour::kSuccess, result->text);
        return WriteEnd{*result, {}};
    }
    WriteEnd end{*result, run.core().configFiles().lastSavedPath()};
    const Session& session = run.session();
    run.settle([&] { return !session.isConnected(); }, kResetAfterWriteMs);
    run.waitForDeviceGone();
    return end;
}

// The parameters of a write that did not stick: one line each on standard output, or the
// "differences" list of the JSON object.
std::string differencesJson(const WriteCheck& check) {
    std::string list = "[";
    for (const ParameterMismatch& m : check.mismatches) {
        JsonObject item;
        item.addText("section", m.section)
            .addText("parameter", m.parameter)
            .addText("name", m.name)
            .add("sent", m.sent);
        if (!m.notRead) item.add("found", m.found);
        list += (list.size() > 1 ? ", " : "") + item.text();
    }
    return list + "]";
}

// A verified write: after the device's reset the session connects it again and reads it back.
// Exit 0 with "Write verified: N parameters", or 1 listing each parameter that differs.
int finishVerifiedWrite(SessionRunner& run, bool json, const std::string& autosaved,
                        std::ostream& out) {
    Session& session = run.session();
    const JobResult* check = nullptr;
    if (!run.waitFor(
            [&] {
                check = session.resultOf({session_job::kWriteVerification});
                return check != nullptr || !session.writeVerificationPending();
            },
            "the device to come back and be read after the write"))
        return kExitFailure;
    if (!check) {
        fail(run.shell(), WriteVerifier::kNotBackText);
        return kExitFailure;
    }
    const JobResult result = *check;  // the list of results may move while the device logs out
    // The device logs out after the read-back before the port closes.
    run.waitFor([&] { return session.jobEnded() || session.linkFailed(); },
                "the device to leave configuration mode");
    const std::optional<WriteCheck>& outcome = session.lastWriteCheck();
    const bool verified = result.succeeded();
    if (verified)
        run.shell().setBottomStatus(status_colour::kSuccess, result.text);
    else
        fail(run.shell(), result.text);
    if (json) {
        JsonObject record;
        record.add("ok", verified);
        if (!verified) record.add("error", result.text);
        record.add("changed", true).addText("autosave", autosaved).add("verified", verified);
        if (outcome) record.add("checked", outcome->checked);
        if (!verified && outcome) record.addJson("differences", differencesJson(*outcome));
        out << record.text() << "\n";
    } else if (!verified && outcome) {
        for (const ParameterMismatch& m : outcome->mismatches)
            out << terminalSafe(mismatchLine(m)) << "\n";
    }
    return verified ? kExitSuccess : kExitFailure;
}

// autosaved: where the read's autosave went (before -o writes its own file).
bool saveOutputs(const CliOptions& o, ToolCore& core, CliShell& shell, std::string& autosaved) {
    ConfigFiles& files = core.configFiles();
    autosaved = files.lastSavedPath();
    if (!autosaved.empty()) shell.setBottomStatus(status_colour::kPlain, "Autosaved " + autosaved);
    const std::string password = o.filePassword.value_or("");
    if (!o.output.empty()) {
        shell.answerSaveFile(o.output);
        if (!files.save(false, password)) {
            const std::string why = whyUnwritable(o.output);
            fail(shell, "The configuration was not saved to " + o.output +
                            (why.empty() ? std::string() : ": " + why));
            return false;
        }
        shell.setBottomStatus(status_colour::kPlain, "Saved " + files.lastSavedPath());
    }
    if (!o.plain.empty()) {
        std::string text;
        const bool ok = files.buildPlainText(password, text) && writeFileAtomically(o.plain, text);
        if (!text.empty()) explicit_bzero(text.data(), text.size());
        if (!ok) {
            const std::string why = whyUnwritable(o.plain);
            fail(shell, "The plain text was not written to " + o.plain +
                            (why.empty() ? std::string() : ": " + why));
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
    switch (readFileBytes(path, config_file::kMaxBytes, bytes, size)) {
        case FileReadResult::Ok:
            break;
        case FileReadResult::TooLarge:
            fail(shell, configFileProblem(ConfigFileShape::NotConfiguration, path, size) + ": " +
                            configFileRemedy(ConfigFileShape::NotConfiguration));
            return false;
        case FileReadResult::CannotOpen:
            fail(shell, unreadableFileText(path));
            return false;
    }
    const ConfigFileShape shape = configFileShape(bytes, core.fileKey());
    explicit_bzero(bytes.data(), bytes.size());
    if (shape == ConfigFileShape::Configuration) return true;
    fail(shell, configFileProblem(shape, path, size) + ": " + configFileRemedy(shape));
    return false;
}

// Loads the file as the window's Load does.
bool loadForWrite(const std::string& path, ToolCore& core, CliShell& shell) {
    // The path is laid down as the answer to the open-file question before loadConfigurationFile()
    // asks it.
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
    const std::optional<JobResult> result = run.waitForResult({job::kRead}, "the configuration");
    if (!result || !result->succeeded()) return kExitFailure;
    // The configuration is stored once the read has succeeded: a device that goes away while
    // it logs out changes nothing of that.
    if (!run.waitFor([&] { return session.jobEnded() || session.linkFailed(); },
                     "the device to leave configuration mode"))
        return kExitFailure;
    std::string autosaved;
    if (!saveOutputs(o, run.core(), shell, autosaved)) return kExitFailure;
    if (o.json) {
        JsonObject record;
        record.add("main_version", session.state().version())
            .addText("device_id", session.identity().deviceId)
            .addText("autosave", autosaved)
            .addText("output", o.output)
            .addText("plain", o.plain);
        out << record.text() << "\n";
    }
    return kExitSuccess;
}

int runWrite(const CliOptions& o, CliShell& shell, std::ostream& out) {
    if (o.arguments.size() != 1) {
        shell.showUsage(helpText("write"));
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
        fail(shell, "Write cancelled: nothing was written; give --yes to confirm the write");
        return kExitFailure;
    }
    const std::optional<WriteEnd> end = waitForWriteEnd(run, job::kWrite, "write");
    if (!end) return kExitFailure;
    const bool changed = end->result.outcome != JobOutcome::NothingToDo;
    const std::string& autosaved = end->autosaved;
    if (!autosaved.empty()) shell.setBottomStatus(status_colour::kPlain, "Autosaved " + autosaved);
    if (run.session().writeVerificationPending())
        return finishVerifiedWrite(run, o.json, autosaved, out);
    if (o.json) {
        JsonObject fields;
        fields.add("changed", changed).addText("autosave", autosaved);
        printOutcome(out, fields);
    }
    return kExitSuccess;
}

int runReset(const CliOptions& o, CliShell& shell, std::ostream& out) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    Session& session = run.session();
    session.clearResults();
    session.startReset();
    const std::optional<JobResult> result =
        run.waitForResult({job::kReset, cloud_job::kReset}, "the device to reset");
    if (!result || !result->succeeded()) return kExitFailure;
    if (run.throughRelay()) {
        run.letRelayTakeCommand();
    } else {
        // "reset" sent: the device goes away and the link is closed.
        run.settle([&] { return !session.isConnected(); }, kResetAfterWriteMs);
        run.waitForDeviceGone();
    }
    shell.setBottomStatus(status_colour::kSuccess, "The device was reset");
    if (o.json) printOutcome(out);
    return kExitSuccess;
}

// sim 1|2: the Status page's SIM buttons.
int runSim(const CliOptions& o, CliShell& shell, std::ostream& out) {
    const std::string sim = o.arguments.empty() ? std::string() : o.arguments[0];
    if (sim != "1" && sim != "2") {
        shell.showUsage(helpText("sim"));
        return kExitUsage;
    }
    const int number = sim == "1" ? 1 : 2;
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    Session& session = run.session();
    session.clearResults();
    shell.clearError();
    // A status round that starts before the device confirmed the switch's login would take
    // the link over and the switch would never be sent; the command needs no more rounds.
    if (!run.throughRelay()) session.stopStatusRounds();
    session.selectSim(number);
    const int usbJob = number == 1 ? job::kSelectSim1 : job::kSelectSim2;
    const int cloudJob = number == 1 ? cloud_job::kSelectSim1 : cloud_job::kSelectSim2;
    const std::optional<JobResult> result = run.waitForResult({usbJob, cloudJob}, "the SIM switch");
    if (!result || !result->succeeded()) return kExitFailure;
    if (run.throughRelay()) run.letRelayTakeCommand();
    shell.setBottomStatus(status_colour::kSuccess, result->text);
    if (o.json) {
        JsonObject fields;
        fields.add("sim", number);
        printOutcome(out, fields);
    }
    return kExitSuccess;
}

int runDefaults(const CliOptions& o, CliShell& shell, std::ostream& out) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    run.session().clearResults();
    shell.clearError();
    shell.setAssumeYes(o.yes);
    if (!run.session().startSetDefaults()) {
        fail(shell, "Set defaults cancelled: nothing was changed; give --yes to confirm");
        return kExitFailure;
    }
    const std::optional<WriteEnd> end = waitForWriteEnd(run, job::kSetDefaults, "set defaults");
    if (!end) return kExitFailure;
    if (o.json) {
        JsonObject fields;
        fields.add("changed", end->result.outcome != JobOutcome::NothingToDo);
        printOutcome(out, fields);
    }
    return kExitSuccess;
}

}  // namespace ostrel::cli
