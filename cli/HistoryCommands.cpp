// history, diff, restore: the configuration history of the autosave folder without a window.
// history lists a device's versions (or the devices that have some), diff compares two
// configurations parameter by parameter (exit 0 equal, 1 different, 2 trouble, as diff(1)),
// restore writes a version back to the device it came from (as `write` does, verified).
//
// A configuration is named by a version of the history, DEVICE-ID@N (N from 1, oldest first, as
// history numbers them) or DEVICE-ID@latest, by the path of a .qxf file, or by the word
// "device": the device of --port (or --cloud), read for the purpose.
#include "CliCommands.h"
#include "JsonText.h"
#include "SessionRunner.h"

#include "core/SettingsKeys.h"
#include "core/TerminalText.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileText.h"
#include "files/FilePassword.h"
#include "files/history/ConfigDiff.h"

#include <cstring>
#include <filesystem>

namespace ostrel::cli {
namespace {

constexpr const char* kDeviceWord = "device";
// diff(1)'s exit code for trouble: neither equal nor different could be told.
constexpr int kExitTrouble = 2;

void fail(CliShell& shell, const std::string& text) {
    shell.messageBox(text, {}, MessageButtons::Ok, MessageIcon::Error);
}

bool openDatabase(SessionRunner& run, CliShell& shell) {
    // The logs are opened before the database is tried. Only commands that work on files come
    // through here; those with a device use SessionRunner::prepare.
    run.core().openLogs();
    if (run.core().openDatabase()) return true;
    fail(shell, "The parameter database cannot be opened: " + run.core().paths().dataDb);
    return false;
}

// "20250203_090507" as "2025-02-03 09:05:07".
std::string timeText(const std::string& stamp) {
    // The cuts below rely on fixed positions, and substr throws when it starts past the end. A
    // stamp of another length is therefore returned as it is.
    if (stamp.size() != history_index::kStampLength) return stamp;
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
           stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

std::string referenceOf(const HistoryVersion& v) {
    return v.deviceId + "@" + std::to_string(v.number);
}

// A text field of a tab-separated line: backslash, tab and line ends escaped, other control
// bytes as \xNN.
std::string field(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The backslash is escaped too, so that a real tab (written \t) differs from a backslash
        // followed by a t (written \\t).
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    // Runs last: before the loop it would have turned tabs and line ends into \xNN, and the short
    // forms would never be used.
    return terminalSafe(out);
}

// ---- history -------------------------------------------------------------------------------

std::string versionJson(const HistoryVersion& v) {
    JsonObject o;
    o.add("version", referenceOf(v))
        .add("number", v.number)
        .add("time", timeText(v.entry.stamp))
        .add("kind", versionKindName(v.entry.kind))
        .add("main_version", v.entry.mainVersion);
    // A negative count means that the number of changes is not known. JSON leaves the key out, and
    // the table shows "-".
    if (v.entry.changed >= 0) o.add("changed", v.entry.changed);
    o.add("file", v.path);
    return o.text();
}

void reportSkipped(const HistoryListing& listing, CliShell& shell) {
    // Goes to the status and not to the output, so the table and the JSON object stay whole for a
    // program that reads them.
    for (const SkippedHistoryFile& s : listing.skipped)
        shell.setBottomStatus(status_colour::kPlain, "skipped " + s.name + ": " + s.reason);
}

int printDevices(const ConfigHistory& history, const CliOptions& o, CliShell& shell,
                 std::ostream& out) {
    const std::vector<HistoryDevice> devices = history.devices();
    if (o.json) {
        std::string items;
        for (const HistoryDevice& d : devices) {
            JsonObject item;
            item.add("device_id", d.deviceId)
                .add("versions", d.versions)
                .add("newest", timeText(d.newestStamp));
            // The separator goes before each item but the first, so no devices give an empty list
            // and still valid JSON.
            items += (items.empty() ? "" : ", ") + item.text();
        }
        out << "{\"devices\": [" << items << "]}\n";
    } else {
        // An empty history prints no header, only a note in the status, and still counts as
        // success.
        if (!devices.empty()) out << "DEVICE\tVERSIONS\tNEWEST\n";
        for (const HistoryDevice& d : devices)
            out << field(d.deviceId) << "\t" << d.versions << "\t" << timeText(d.newestStamp)
                << "\n";
        if (devices.empty())
            shell.setBottomStatus(status_colour::kPlain,
                                  "No device has versions in " + history.folder() + " yet");
    }
    // The flush shows whether the output could be written; a full disk, for example, gives the
    // failure code instead of a short list that looks complete.
    return out.flush() ? kExitSuccess : kExitFailure;
}

int printVersions(const ConfigHistory& history, const std::string& deviceId, const CliOptions& o,
                  CliShell& shell, std::ostream& out) {
    const HistoryListing listing = history.list(deviceId);
    // Skipped files are reported in both forms of output; with --json they are listed in the
    // object as well.
    reportSkipped(listing, shell);
    if (o.json) {
        std::string versions, skipped;
        for (const HistoryVersion& v : listing.versions)
            versions += (versions.empty() ? "" : ", ") + versionJson(v);
        for (const SkippedHistoryFile& s : listing.skipped) {
            JsonObject item;
            item.add("file", s.name).add("reason", s.reason);
            skipped += (skipped.empty() ? "" : ", ") + item.text();
        }
        out << "{\"device_id\": " << jsonString(deviceId) << ", \"versions\": [" << versions
            << "], \"skipped\": [" << skipped << "]}\n";
        return out.flush() ? kExitSuccess : kExitFailure;
    }
    if (!listing.versions.empty()) out << "VERSION\tTIME\tKIND\tMAIN_VERSION\tCHANGED\tFILE\n";
    for (const HistoryVersion& v : listing.versions) {
        out << referenceOf(v) << "\t" << timeText(v.entry.stamp) << "\t"
            << versionKindName(v.entry.kind) << "\t" << v.entry.mainVersion << "\t"
            << (v.entry.changed < 0 ? std::string("-") : std::to_string(v.entry.changed)) << "\t"
            << field(v.entry.fileName) << "\n";
    }
    if (listing.versions.empty())
        shell.setBottomStatus(status_colour::kPlain,
                              "No version of " + deviceId + " in " + history.folder());
    return out.flush() ? kExitSuccess : kExitFailure;
}

// ---- diff ----------------------------------------------------------------------------------

// One side of a comparison: what the word named, and its parameters.
struct Side {
    // A side is filled in steps: pathOf sets the word, the path and the label, and readSide reads
    // the parameters from the path. For the device the path is known only after readDevice.
    std::string word;
    std::string path;
    std::string label;  // the version, the file or "device"
    ParameterSet set;
};

bool isHistoryReference(const std::string& word) {
    std::error_code ec;
    // An existing file wins over a version, so a file that is itself named QX-0012AB34@3 is read
    // as a file. The error code form of exists does not throw for an odd path.
    if (std::filesystem::exists(word, ec)) return false;
    std::string id;
    int number = 0;
    // Only the form of the word matters here. The parsed ID and number are dropped, and
    // history.resolve looks at the word again.
    return parseVersionReference(word, id, number);
}

// The file a word names: a version's file, the file itself, or the device's autosave.
bool pathOf(const std::string& word, const ConfigHistory& history, const std::string& deviceFile,
            Side& side, std::string& problem) {
    side.word = word;
    // Tested before anything else, so a file called "device" has to be given as ./device.
    if (word == kDeviceWord) {
        side.path = deviceFile;
        side.label = kDeviceWord;
        return true;
    }
    if (isHistoryReference(word)) {
        HistoryVersion v;
        // resolve gives the reason in problem when the history has no such version.
        if (!history.resolve(word, v, problem)) return false;
        side.path = v.path;
        side.label = referenceOf(v) + " (" + timeText(v.entry.stamp) + ", " +
                     versionKindName(v.entry.kind) + ")";
        return true;
    }
    // Whether the file exists is not checked here; a wrong path becomes an error when readSide
    // reads it.
    side.path = word;
    side.label = word;
    return true;
}

// Reads a side's file; a file with a password of its own needs it (--file-password).
bool readSide(Side& side, ToolCore& core, CliShell& shell, const CliOptions& o,
              std::string& problem) {
    // A file that cannot be read reports its reason through problem, and the side keeps its empty
    // set.
    ParameterFile file = core.configFiles().history().read(side.path);
    if (!file.ok()) {
        problem = file.problem;
        return false;
    }
    const CodePage& codePage = core.codePage();
    // Converted to the core's code page, the form in which it is compared with the file's
    // password.
    std::string programPassword = codePage.fromUtf8(core.credentials().items().programPassword);
    // Set anew for each side, so one --file-password serves both files of a diff.
    shell.setFilePassword(o.filePassword);
    // The password is asked for only when the file needs one; otherwise the second call is never
    // made.
    const bool allowed = !filePasswordNeeded(file.enciphered, file.filePassword, programPassword) ||
                         askForFilePassword(shell, codePage, file.filePassword);
    // Both passwords are wiped before the answer is looked at, so the refused case leaves none
    // behind either.
    explicit_bzero(programPassword.data(), programPassword.size());
    explicit_bzero(file.filePassword.data(), file.filePassword.size());
    if (!allowed) {
        problem = side.path +
                  " has a password of its own: it was not given (--file-password) "
                  "or not right";
        return false;
    }
    side.set = std::move(file.set);
    return true;
}

// Reads the device of --port (or --cloud), prepared already; its autosave is the device's side.
bool readDevice(SessionRunner& run, CliShell& shell, std::string& file) {
    if (!run.connectAndIdentify()) return false;
    Session& session = run.session();
    // Old results and the last error are cleared before the read starts, so the wait below cannot
    // end on an earlier result and an error reported later belongs to this read.
    session.clearResults();
    shell.clearError();
    session.startRead();
    const std::optional<JobResult> result = run.waitForResult({job::kRead}, "the configuration");
    if (!result || !result->succeeded()) return false;
    // The result comes before the job is over. Going on at once would close the session while the
    // device is still in configuration mode. A broken link ends the wait too, since the job could
    // then no longer end.
    run.waitFor([&] { return session.jobEnded() || session.linkFailed(); },
                "the device to leave configuration mode");
    // The comparison uses the autosaved file and not the data in memory, so the device's side goes
    // through readSide like any other file.
    file = run.core().configFiles().lastSavedPath();
    if (file.empty()) fail(shell, "The device's configuration was read but not autosaved");
    return !file.empty();
}

std::string differenceJson(const ParameterDifference& d) {
    JsonObject o;
    // The same keys in the same order as differenceJson in FleetOutput.cpp; keep the two alike.
    o.add("id", static_cast<long long>(d.id))
        .add("group", d.group)
        .add("section", d.section)
        .add("parameter", d.parameter)
        .add("name", d.name)
        .add("old", d.oldValue)
        .add("new", d.newValue)
        .add("kind", differenceKindName(d.kind));
    return o.text();
}

void printComparison(const ConfigComparison& c, const Side& a, const Side& b, const CliOptions& o,
                     std::ostream& out) {
    // The JSON object is printed even for equal configurations and with --quiet, with "equal"
    // telling the outcome.
    if (o.json) {
        std::string items;
        for (const ParameterDifference& d : c.differences)
            items += (items.empty() ? "" : ", ") + differenceJson(d);
        JsonObject head;
        head.add("equal", c.equal())
            .add("a", a.label)
            .add("b", b.label)
            .add("main_version", c.mainVersion)
            .add("converted", c.converted);
        // Side 1 is a, the first argument. The key is left out when neither side was converted.
        if (c.converted) head.add("converted_side", c.convertedSide == 1 ? "a" : "b");
        head.add("compared", static_cast<long long>(c.compared))
            .addJson("differences", "[" + items + "]");
        out << head.text() << "\n";
        return;
    }
    // As diff(1): nothing on standard output when the two are equal (the exit code says it).
    if (o.quiet || c.equal()) return;
    out << "--- " << field(a.label) << "\n+++ " << field(b.label) << "\n";
    if (c.converted)
        out << "# " << (c.convertedSide == 1 ? "---" : "+++")
            << " is a first-generation configuration, compared after its conversion to the "
               "second generation\n";
    out << "ID\tGROUP\tSECTION\tPARAMETER\tNAME\tOLD\tNEW\tKIND\n";
    for (const ParameterDifference& d : c.differences)
        out << d.id << "\t" << field(d.group) << "\t" << field(d.section) << "\t"
            << field(d.parameter) << "\t" << field(d.name) << "\t" << field(d.oldValue) << "\t"
            << field(d.newValue) << "\t" << differenceKindName(d.kind) << "\n";
}

int trouble(CliShell& shell, const CliOptions& o, std::ostream& out, const std::string& text) {
    // An empty text means that the step which failed has already told the user, so nothing is
    // shown twice.
    if (!text.empty()) fail(shell, text);
    if (o.json) {
        JsonObject outcome;
        outcome.add("ok", false)
            .add("error", shell.lastError().empty() ? "the comparison failed" : shell.lastError());
        out << outcome.text() << "\n" << std::flush;
    }
    return kExitTrouble;
}

}  // namespace

int runHistory(const CliOptions& o, CliShell& shell, std::ostream& out) {
    SessionRunner run(o, shell);
    if (!openDatabase(run, shell)) return kExitFailure;
    const ConfigHistory& history = run.core().configFiles().history();
    // Without a device ID the command lists the devices that have versions.
    if (o.arguments.empty()) return printDevices(history, o, shell, out);
    const std::string& id = o.arguments[0];
    // The ID is checked before the history is asked for it, so text that is not fit for a name
    // never gets that far.
    if (!isSafeDeviceIdForName(id)) {
        fail(shell, "history: " + id + " is no device ID (such as QX-0012AB34)");
        return kExitFailure;
    }
    return printVersions(history, id, o, shell, out);
}

int runDiff(const CliOptions& o, CliShell& shell, std::ostream& out) {
    if (o.arguments.size() != 2) {
        shell.showUsage(helpText("diff"));
        return kExitUsage;
    }
    const bool deviceA = o.arguments[0] == kDeviceWord;
    const bool deviceB = o.arguments[1] == kDeviceWord;
    if (deviceA && deviceB) return trouble(shell, o, out, "diff: only one side can be the device");
    // Checked before a SessionRunner exists, so a missing port costs no start-up.
    if ((deviceA || deviceB) && o.port.empty() && o.cloud.empty())
        return trouble(shell, o, out, "diff: \"device\" needs --port PORT (or --cloud CODE)");
    SessionRunner run(o, shell);
    // The device's session opens the database with the port; files need only the database.
    const bool opened = deviceA || deviceB ? run.prepare() : openDatabase(run, shell);
    // The failed step has reported itself, so trouble gets no text and takes the shell's last
    // error for the JSON.
    if (!opened) return trouble(shell, o, out, {});
    ToolCore& core = run.core();
    const ParameterCatalogue* catalogue = core.configFiles().catalogue();
    // The comparison needs the catalogue, so this ends the command before any device is connected.
    if (!catalogue)
        return trouble(shell, o, out,
                       "The parameter catalogue cannot be read from " + core.paths().dataDb);
    Side a, b;
    std::string problem;
    const ConfigHistory& history = core.configFiles().history();
    // Both words are resolved before the device is read, so a mistyped version is found without
    // waiting for a long read. The device's side gets an empty path for now.
    if (!pathOf(o.arguments[0], history, {}, a, problem) ||
        !pathOf(o.arguments[1], history, {}, b, problem))
        return trouble(shell, o, out, "diff: " + problem);
    if (deviceA || deviceB) {
        std::string file;
        if (!readDevice(run, shell, file)) return trouble(shell, o, out, {});
        (deviceA ? a : b).path = file;
        // The session is ended as soon as the file is there; the comparison needs only the two
        // files.
        run.finish();
    }
    // The sides are read in order, so when both are bad only the first is reported.
    if (!readSide(a, core, shell, o, problem) || !readSide(b, core, shell, o, problem))
        return trouble(shell, o, out, "diff: " + problem);
    const ConfigComparison comparison = compareConfigurations(a.set, b.set, *catalogue);
    printComparison(comparison, a, b, o, out);
    // Differences that could not be written out count as trouble, because the caller would
    // otherwise trust an incomplete list.
    if (!out.flush()) return kExitTrouble;
    const std::size_t n = comparison.differences.size();
    shell.setBottomStatus(
        status_colour::kPlain,
        n == 0 ? std::string("The configurations are equal")
               : std::to_string(n) + (n == 1 ? " parameter differs" : " parameters differ"));
    // The failure code here means "different" and not that something went wrong; errors leave
    // through trouble with code 2.
    return n == 0 ? kExitSuccess : kExitFailure;
}

// The device is identified first: a version of another device is refused without --force.
// The write itself is `write`'s, with its question, its verification and its output.
int runRestore(const CliOptions& o, CliShell& shell, std::ostream& out) {
    if (o.arguments.size() != 1 || (o.port.empty() && o.cloud.empty())) {
        shell.showUsage(helpText("restore"));
        return kExitUsage;
    }
    const std::string& word = o.arguments[0];
    // Declared outside the block, because its path and label are still needed after the first
    // SessionRunner is gone.
    Side version;
    {
        // The block destroys this runner before runWrite is called, so the check and the write do
        // not hold the device at the same time.
        SessionRunner run(o, shell);
        if (!run.prepare()) return kExitFailure;
        ToolCore& core = run.core();
        std::string problem;
        // The version is found and read before the connection is made, so a wrong reference or
        // password never touches the device.
        if (!pathOf(word, core.configFiles().history(), {}, version, problem) ||
            !readSide(version, core, shell, o, problem)) {
            fail(shell, "restore: " + problem);
            return kExitFailure;
        }
        if (!run.connectAndIdentify()) return kExitFailure;
        // Copied and not referenced, because the session it belongs to is ended on the next line.
        const std::string device = run.session().identity().deviceId;
        run.finish();
        // A file without a device ID does not match either and needs --force as well.
        if (version.set.deviceId != device && !o.force) {
            fail(shell, "restore: " + word + " is a configuration of " +
                            (version.set.deviceId.empty() ? std::string("no named device")
                                                          : version.set.deviceId) +
                            ", the device is " + device +
                            "; give --force to write it to this device anyway");
            return kExitFailure;
        }
    }
    // A copy of all options, so the port, --force and the rest apply to the write. Only the
    // command and its argument change: the version's file path replaces a word such as
    // QX-0012AB34@3.
    CliOptions write = o;
    write.command = "write";
    write.arguments = {version.path};
    const int code = runWrite(write, shell, out);
    // On failure nothing is added, and the exit code of the write is passed on unchanged.
    if (code == kExitSuccess)
        shell.setBottomStatus(status_colour::kSuccess, "Restored " + version.label);
    return code;
}

}  // namespace ostrel::cli
