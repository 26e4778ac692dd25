// bundle -o FILE.tar.gz: the support bundle. With --port or --cloud the identification, a
// status round, the event log and the configuration come from the device; without, from what
// the working directory holds (the newest autosave that is a configuration file, and the logs).
#include "CliCommands.h"
#include "JsonText.h"
#include "PathProblems.h"
#include "SessionRunner.h"

#include "app/SupportBundle.h"
#include "cloud/session/CloudJobs.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <ctime>

namespace ostrel::cli {
namespace {

// Shows an error box with only an Ok button. It takes the shell rather than the runner, so
// runBundle can use it as well as the steps that hold a SessionRunner.
void fail(CliShell& shell, const std::string& text) {
    shell.messageBox(text, {}, MessageButtons::Ok, MessageIcon::Error);
}

// Counts the complete pictures of the record (a second-generation round, a first-generation
// status block).
class RoundCount final : public LiveListener {
public:
    // Registers with the view for exactly the lifetime of this object. The view must outlive it,
    // and copying is deleted because a copy would remove a listener that it never added.
    explicit RoundCount(LiveView& view) : m_view(view) { m_view.addListener(this); }
    ~RoundCount() override { m_view.removeListener(this); }
    RoundCount(const RoundCount&) = delete;
    RoundCount& operator=(const RoundCount&) = delete;
    void statusRoundEnded() override { ++rounds; }
    int rounds = 0;

private:
    LiveView& m_view;
};

// Gets one complete status round. Through the relay this is a job with a result; on a direct link
// the live view runs its rounds while the status page counts as current, so the function acts as
// that page until one round has ended.
bool takeStatusRound(SessionRunner& run) {
    Session& session = run.session();
    // Results are cleared before the request goes out, so that the wait below is for the outcome
    // of this request.
    session.clearResults();
    if (run.throughRelay()) {
        session.requestStatus();
        const std::optional<JobResult> result =
            run.waitForResult({cloud_job::kStatus}, "a status round");
        return result && result->succeeded();
    }
    LiveDevice& live = run.core().live();
    // The counter is attached before the page is created and made current, so a round that ends
    // early is still counted.
    RoundCount count(live);
    live.statusPageCreated();
    live.setStatusPageCurrent(true);
    const bool arrived =
        run.waitFor([&] { return count.rounds > 0 || session.linkFailed(); }, "a status round");
    // The page is given up before the outcome is looked at, so this happens after a round, a
    // failed link and a timeout alike.
    live.setStatusPageCurrent(false);
    // The wait also ends on a failed link, so its true result alone does not prove that a round
    // came. A link that failed just after a round is treated as a failure too.
    if (arrived && session.linkFailed()) {
        fail(run.shell(),
             "The device went away (unplugged or reset); connect it and run the "
             "command again");
        return false;
    }
    return arrived;
}

bool takeEventLog(SessionRunner& run) {
    run.core().useContactIdTexts();
    Session& session = run.session();
    session.clearResults();
    session.startEventLogRead();
    const std::optional<JobResult> result =
        run.waitForResult({job::kEventLog, cloud_job::kEventLog}, "the event log");
    return result && result->succeeded();
}

// Waits twice: first for the result of the read, then for the job to end, because the result comes
// while the device is still in configuration mode.
bool takeConfiguration(SessionRunner& run) {
    Session& session = run.session();
    session.clearResults();
    run.shell().clearError();
    session.startRead();
    const std::optional<JobResult> result = run.waitForResult({job::kRead}, "the configuration");
    if (!result || !result->succeeded()) return false;
    // A link that fails at this point ends the wait with success, since the read itself has
    // already succeeded.
    return run.waitFor([&] { return session.jobEnded() || session.linkFailed(); },
                       "the device to leave configuration mode");
}

// Runs the device steps in order and stops at the first that fails. The sources receive pointers
// into the session and the live view, not copies, so the runner must stay alive until the bundle
// is written.
bool fromDevice(SessionRunner& run, SupportBundleSources& sources) {
    if (!run.prepare() || !run.connectAndIdentify()) return false;
    if (!takeStatusRound(run) || !takeEventLog(run) || !takeConfiguration(run)) return false;
    const Session& session = run.session();
    sources.origin =
        run.throughRelay() ? "the device through the cloud relay" : "the device over USB";
    sources.identity = &session.identity();
    sources.mainVersion = session.state().version();
    sources.status = &run.core().live().record();
    sources.events = &run.core().live().eventList();
    return true;
}

// One candidate file; the time is in whole seconds, so two files can share it.
struct Autosave {
    std::string path;
    std::int64_t modifiedTime = 0;
};

// The regular .qxf files of the autosave folder, newest first; links are not followed (neither
// a file's nor the folders' on the way from the working directory).
std::vector<Autosave> autosavesNewestFirst(const std::string& workDir) {
    std::vector<Autosave> found;
    // O_NOFOLLOW guards only the last part of a path, so QXF and AutoSave are opened one at a
    // time, the second relative to the first.
    const int qxf =
        open((workDir + "/QXF").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (qxf < 0) return found;
    const int autoSave = openat(qxf, "AutoSave", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(qxf);
    if (autoSave < 0) return found;
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* dir = fdopendir(autoSave);
    if (!dir) {
        close(autoSave);
        return found;
    }
    const std::string folder = workDir + "/QXF/AutoSave";
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // The length test keeps the subtraction from wrapping and drops a file named just ".qxf".
        // "a.qxf" has five characters and passes; "a.QXF" does not, as case counts.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".qxf") != 0) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        found.push_back({folder + "/" + name, st.st_mtime});
    }
    closedir(dir);
    // Equal times are ordered by path, descending, which keeps the order fixed: a.qxf and b.qxf
    // both at 100 and c.qxf at 90 give b, a, c.
    std::sort(found.begin(), found.end(), [](const Autosave& a, const Autosave& b) {
        return a.modifiedTime != b.modifiedTime ? a.modifiedTime > b.modifiedTime : a.path > b.path;
    });
    return found;
}

// Checks the shape only, without loading anything into the core. The bytes are wiped with
// explicit_bzero, which the compiler may not drop as a dead store.
bool isConfigurationFile(const std::string& path, const Key128& fileKey) {
    std::string bytes;
    std::size_t size = 0;
    if (readFileBytes(path, config_file::kMaxBytes, bytes, size) != FileReadResult::Ok)
        return false;
    const bool ok = configFileShape(bytes, fileKey) == ConfigFileShape::Configuration;
    explicit_bzero(bytes.data(), bytes.size());
    return ok;
}

// Fills the sources without a device. Status and events stay unset here, and having no autosave at
// all still counts as success.
bool fromWorkingDirectory(const CliOptions& o, SessionRunner& run, SupportBundleSources& sources) {
    ToolCore& core = run.core();
    core.openLogs();
    if (!core.openDatabase()) {
        fail(run.shell(), "The parameter database cannot be opened: " + core.paths().dataDb);
        return false;
    }
    sources.origin = "the working directory";
    sources.mainVersion = core.mainVersion();
    for (const Autosave& autosave : autosavesNewestFirst(core.paths().workDir)) {
        if (!isConfigurationFile(autosave.path, core.fileKey())) {
            sources.notes.push_back("skipped the autosave " + autosave.path +
                                    ": not a configuration file, or damaged");
            continue;
        }
        // Password and path are handed to the shell beforehand, because the load asks the shell
        // for them as it would ask a user.
        run.shell().setFilePassword(o.filePassword);
        run.shell().answerOpenFile(autosave.path);
        // A file that has the right shape but does not load ends the command; older autosaves are
        // not tried in its place.
        if (core.loadConfigurationFile() != LoadResult::Loaded) return false;
        sources.identity = &core.configFiles().fileIdentity();
        // Read again, since the loaded file can bring another main version than the one noted
        // above.
        sources.mainVersion = core.mainVersion();
        sources.notes.push_back("identification and configuration from the autosave " +
                                autosave.path);
        return true;
    }
    sources.notes.push_back("no autosave found: the configuration is the defaults");
    return true;
}

// A length above 1 means that an entry already follows the bracket: no texts give [], two give
// ["a", "b"].
std::string jsonTexts(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& text : texts) out += (out.size() > 1 ? ", " : "") + jsonString(text);
    return out + "]";
}

}  // namespace

int runBundle(const CliOptions& o, CliShell& shell, std::ostream& out) {
    if (o.output.empty() || !o.arguments.empty()) {
        shell.showUsage(helpText("bundle"));
        return kExitUsage;
    }
    SessionRunner run(o, shell);
    SupportBundleSources sources;
    sources.now = static_cast<std::int64_t>(std::time(nullptr));
    // Loops over pointers so that the optional passwords are not copied into a temporary list.
    for (const std::optional<std::string>* secret : {&o.password, &o.filePassword})
        if (*secret) sources.extraSecrets.push_back(**secret);
    const bool device = !o.port.empty() || run.throughRelay();
    if (!(device ? fromDevice(run, sources) : fromWorkingDirectory(o, run, sources)))
        return kExitFailure;

    SupportBundleReport report;
    std::string error;
    if (!writeSupportBundle(run.core(), sources, o.output, report, error)) {
        const std::string why = whyUnwritable(o.output);
        fail(shell, "The support bundle was not written to " + o.output +
                        (why.empty() ? std::string() : ": " + why));
        return kExitFailure;
    }
    // The session is finished only after the bundle is written, as the sources point into it until
    // then.
    if (device) run.finish();
    shell.setBottomStatus(status_colour::kPlain, "Saved " + o.output);
    for (const std::string& line : report.skipped)
        shell.setBottomStatus(status_colour::kPlain, "left out " + line);
    if (o.json) {
        JsonObject outcome;
        outcome.add("ok", true)
            .add("output", o.output)
            .add("origin", sources.origin)
            .add("entries", static_cast<long long>(report.entries.size()))
            .addJson("left_out", jsonTexts(report.skipped));
        out << outcome.text() << "\n";
    }
    return kExitSuccess;
}

}  // namespace ostrel::cli
