/*
 * Runs one job on every device of a list over many cloud sessions at once and prints each result
 * as its session ends. runFleet checks the command line and hands it to a FleetRun, which reads
 * the device list and the passwords, prepares the core and then turns the event loop until the
 * runner has finished or an interrupt arrives. The runner calls back into onResult, which for a
 * backup or a check stores files and a history version before the result is printed. Results go to
 * the output stream, while errors, notes and the progress line go through the shell.
 */
#include "FleetCommand.h"

#include "FleetOutput.h"
#include "InterruptWatch.h"
#include "LiveStatusText.h"
#include "TerminalInput.h"
#include "app/FleetBackup.h"
#include "app/FleetRunner.h"
#include "app/ToolCore.h"
#include "cloud/Keys.h"
#include "cloud/session/FleetList.h"
#include "cloud/session/RelayChoice.h"
#include "core/CodePage.h"
#include "core/SettingsKeys.h"
#include "core/StartUp.h"
#include "platform/Clock.h"
#include "platform/LoopScheduler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ostrel::cli {
namespace {

// How often the progress line is drawn again while nothing ends.
constexpr int kProgressRedrawMs = 250;
// How long the end of a stopped run waits for the sessions to close.
constexpr int kStopWaitMs = 5000;
// Where backups go without --out, under the working directory's QXF folder.
constexpr const char* kDefaultOutFolder = "/Fleet";

// What checkCommandLine leaves for the run. The shard keeps its default unless --shard is given,
// and readDevices passes it to shardOf either way.
struct FleetCommandLine {
    std::string file;
    FleetJob job = FleetJob::Identify;
    FleetShard shard;
};

// The match is exact, so "Backup" is refused. An unknown word leaves job as it was.
bool parseJob(const std::string& word, FleetJob& job) {
    if (word == "identify")
        job = FleetJob::Identify;
    else if (word == "status")
        job = FleetJob::Status;
    else if (word == "backup")
        job = FleetJob::Backup;
    else if (word == "check")
        job = FleetJob::Check;
    else
        return false;
    return true;
}

// This one test decides whether --out is allowed, whether prepareCore opens the database and
// whether a result is stored as a backup. A new job that reads configurations has to be added
// here.
bool readsConfiguration(FleetJob job) {
    return job == FleetJob::Backup || job == FleetJob::Check;
}

bool checkCommandLine(const CliOptions& o, FleetCommandLine& line, std::string& error) {
    // The count is tested first, so arguments[1] is read only when it exists. parseJob also fills
    // line.job, which the --out test below depends on.
    if (o.arguments.size() != 2 || !parseJob(o.arguments[1], line.job)) {
        error = "fleet needs FILE and a JOB: identify, status, backup or check";
        return false;
    }
    line.file = o.arguments[0];
    if (!o.cloud.empty() || !o.port.empty()) {
        error = "fleet takes its devices from FILE: give no --cloud or --port";
        return false;
    }
    // The relay is parsed here only to refuse a bad one early; relayChoiceOf parses the same text
    // again for its value.
    if (!o.relay.empty() && !parseRelayOverride(o.relay)) {
        error = "--relay " + o.relay + ": give HOST:PORT with a port from 1 to 65535";
        return false;
    }
    if (!o.shard.empty() && !parseFleetShard(o.shard, line.shard)) {
        error = "--shard " + o.shard + ": give K/N with 1 <= K <= N, for example --shard 2/4";
        return false;
    }
    if (!o.out.empty() && !readsConfiguration(line.job)) {
        error = "--out is for backup and check";
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    // An empty file counts as read: inserting no characters sets the fail bit of the string
    // stream, not of the file stream. readDevices then reports that the file holds no valid code.
    return !in.bad();
}

// The relay as the window chooses it (the credentials' custom relay, else the built-in one),
// with --relay's host and port for this run.
RelayChoice relayChoiceOf(ToolCore& core, const std::string& relayOverride) {
    DefaultRelayKeys keys;
    loadDefaultRelayKeys(core.settings(), keys);
    RelayChoice choice(core.settings().get(settings::kDefaultRelayHost), keys);
    const CredentialItems& items = core.credentials().items();
    // The override is applied last, so --relay's host and port win over both the built-in relay
    // and the custom one.
    if (items.customRelayEnabled)
        choice.useCustomRelay(items.customRelayIp, items.customRelayPort,
                              keyFromHexText(items.customRelayKey));
    if (!relayOverride.empty()) choice.setOverride(parseRelayOverride(relayOverride));
    return choice;
}

// Converts in place from the device's code page, so it may run only once for each identity; a
// second pass would take UTF-8 for code page text.
void toUtf8(DeviceIdentity& id, const CodePage& codePage) {
    for (std::string* text : {&id.deviceId, &id.serialNumber, &id.type, &id.firmwareVersion,
                              &id.version, &id.build, &id.imei, &id.ccid1, &id.ccid2})
        *text = codePage.toUtf8(*text);
}

// One fleet run: its inputs, the sessions' shared parts and what it prints.
class FleetRun {
public:
    FleetRun(const CliOptions& o, CliShell& shell, std::ostream& out, FleetCommandLine line)
        : m_o(o), m_shell(shell), m_out(out), m_line(std::move(line)) {}

    int run();

private:
    bool readDevices(std::vector<std::string>& codes);
    bool readPasswords();
    bool prepareCore();
    std::vector<FleetDevice> devicesOf(const std::vector<std::string>& codes);
    void onResult(FleetDeviceResult& result);
    bool keepBackup(FleetDeviceResult& result, FleetJobFiles& files);
    void print(const FleetDeviceResult& result, const FleetJobFiles& files);
    void drawProgress(const FleetProgress& progress);
    void clearProgress();
    void printSummary(const FleetProgress& progress);
    void error(const std::string& text) { m_shell.setBottomStatus(status_colour::kError, text); }
    void note(const std::string& text) { m_shell.setBottomStatus(status_colour::kPlain, text); }

    // The options, the shell and the stream are held by reference and must outlive the run;
    // runFleet's caller owns all three.
    const CliOptions& m_o;
    CliShell& m_shell;
    std::ostream& m_out;
    FleetCommandLine m_line;
    FleetPasswords m_passwords;
    // The core is constructed with this loop and the clock below. Members are destroyed in reverse
    // order, so the core goes before both.
    LoopScheduler m_loop{LoopScheduler::Time::Real};
    SystemClock m_clock;
    // Null until prepareCore has run, so readDevices and readPasswords must not use it.
    std::unique_ptr<ToolCore> m_core;
    FleetCatalogue m_catalogue;
    // The catalogue of the comparisons and the history's changed counts, read once per run.
    const ParameterCatalogue* m_comparison = nullptr;
    // Set only for backup and check, like m_comparison.
    std::string m_outDir;
    std::vector<std::string> m_changed;  // the codes whose configuration a check found changed
    // True while a progress line stands on the terminal and has to be erased before other output.
    bool m_progressShown = false;
    // Whether a progress line may be drawn in this run at all; run() decides it once.
    bool m_progressLine = false;
    bool m_headerPrinted = false;
};

bool FleetRun::readDevices(std::vector<std::string>& codes) {
    std::string text;
    if (!readWholeFile(m_line.file, text)) {
        error("cannot read the fleet file " + m_line.file + ": " + std::strerror(errno));
        return false;
    }
    // A bad or repeated line is reported but does not stop the run. Only an unreadable file or a
    // list without any valid code does.
    FleetList list = readFleetList(text);
    for (const FleetLineProblem& p : list.problems)
        error(m_line.file + " line " + std::to_string(p.line) + ": " + p.reason + "; skipped");
    if (list.duplicates != 0)
        note(m_line.file + ": " + std::to_string(list.duplicates) +
             " lines repeat a device code; each device runs once");
    // Tested before the shard is cut, so that a useless file is an error while a shard that gets
    // no device is not.
    if (list.codes.empty()) {
        error(m_line.file + " holds no valid device code");
        return false;
    }
    codes = shardOf(list.codes, m_line.shard);
    return true;
}

bool FleetRun::readPasswords() {
    // Without a password file m_passwords stays empty and each device takes the common password
    // from devicesOf.
    if (m_o.passwordsFile.empty()) return true;
    std::string text, why;
    if (!readOwnerOnlyFile(m_o.passwordsFile, text, why)) {
        error("--passwords " + m_o.passwordsFile + ": " + why);
        return false;
    }
    m_passwords = readFleetPasswords(text);
    // The raw text is wiped as soon as it is parsed. The parsed passwords stay in m_passwords
    // until devicesOf has handed them out.
    explicit_bzero(text.data(), text.size());
    for (const FleetLineProblem& p : m_passwords.problems)
        error(m_o.passwordsFile + " line " + std::to_string(p.line) + ": " + p.reason +
              "; skipped");
    return true;
}

bool FleetRun::prepareCore() {
    StartUpOptions startUp;
    startUp.documentsDir = m_o.documents;
    m_core = std::make_unique<ToolCore>(m_loop, m_shell, m_clock, runStartUp(startUp));
    m_core->openLogs();
    // Identify and status need no parameter database, so they run even where it cannot be opened.
    if (!readsConfiguration(m_line.job)) return true;
    // The database has to be open before the catalogue is loaded from it. A failure of either, or
    // a missing comparison catalogue, ends in the one error below.
    const bool opened =
        m_core->openDatabase() && m_catalogue.load(m_core->database(), m_core->codePage());
    m_comparison = opened ? m_core->configFiles().catalogue() : nullptr;
    // keepBackup dereferences this pointer in a check, so no session may start without it.
    if (!m_comparison) {
        error("The parameter database cannot be opened: " + m_core->paths().dataDb);
        return false;
    }
    m_outDir = m_o.out.empty() ? m_core->paths().qxfDir + kDefaultOutFolder : m_o.out;
    return true;
}

// Each device's password: its line of --passwords, else the one of the command line or
// OSTREL_PASSWORD, else the stored device password.
std::vector<FleetDevice> FleetRun::devicesOf(const std::vector<std::string>& codes) {
    std::string common = m_core->credentials().items().devicePassword;
    // What counts is that a password was given, not that it has text: an empty one still replaces
    // the stored one.
    if (m_o.password) {
        common = *m_o.password;
        // A "-" asks for the password on standard input, once for all devices. If nothing can be
        // read, the password is empty.
        if (common == "-") common = readStandardInputLine("Device password: ").value_or("");
    }
    std::vector<FleetDevice> devices;
    // With the room reserved the vector never reallocates, so the passwords in it are not moved
    // around in memory.
    devices.reserve(codes.size());
    for (const std::string& code : codes) {
        // A device's own line wins even when its password is empty.
        const auto own = m_passwords.byCode.find(code);
        devices.push_back({code, own != m_passwords.byCode.end() ? own->second : common});
    }
    // The device entries now carry the passwords, so the common one and those of the file are
    // wiped here. A second call would no longer find the devices' own passwords.
    explicit_bzero(common.data(), common.size());
    for (auto& [code, password] : m_passwords.byCode)
        explicit_bzero(password.data(), password.size());
    m_passwords.byCode.clear();
    return devices;
}

int FleetRun::run() {
    std::vector<std::string> codes;
    // The inputs are read first, so a bad list or password file ends the run before the core
    // starts up and opens its logs.
    if (!readDevices(codes) || !readPasswords() || !prepareCore()) return kExitFailure;
    // readDevices has already refused a list without codes, so no codes here means that the shard
    // took none. That is a success: a machine with nothing to do has not failed.
    if (codes.empty()) {
        note("shard " + m_o.shard + " holds no device of " + m_line.file);
        return kExitSuccess;
    }
    InterruptWatch interrupts;
    interrupts.watchOn(m_loop);
    const RelayChoice relay = relayChoiceOf(*m_core, m_o.relay);
    // The stored program password is UTF-8 and is converted to the core's code page before the
    // sessions get it.
    const FleetSessionParts parts{
        m_loop,
        m_core->settings(),
        &m_core->log(),
        m_clock,
        m_core->codePage(),
        m_catalogue,
        relay,
        m_core->codePage().fromUtf8(m_core->credentials().items().programPassword)};
    FleetRunSetup setup;
    setup.job = m_line.job;
    setup.jobs = m_o.jobs;
    setup.timeoutMs = m_o.timeoutSeconds * 1000;
    // The callback gets a result it may change: onResult converts the identity's texts and turns a
    // success into a failure when the backup cannot be stored.
    FleetRunner runner(parts, setup, devicesOf(codes),
                       [this](FleetDeviceResult& result) { onResult(result); });
    // The line is redrawn with control sequences, so it is left out when standard error is not a
    // terminal, such as when it goes to a log file.
    m_progressLine = !m_o.quiet && ::isatty(STDERR_FILENO) == 1;
    runner.start();
    bool stopped = false;
    while (!runner.finished()) {
        // Returns when a condition holds or when the redraw time has passed, so the progress is
        // drawn about four times a second even while no device ends.
        m_loop.runUntil([&] { return runner.finished() || InterruptWatch::received() != 0; },
                        kProgressRedrawMs);
        // Tested after every turn, so an interrupt that arrives together with the last result
        // still makes this a stopped run.
        if (InterruptWatch::received() != 0) {
            stopped = true;
            // stop() alone does not deliver the results; the loop has to turn on for them. The
            // wait has a limit, so one hanging session cannot keep the command from ending.
            runner.stop();
            // The cancelled sessions end from the loop, each with its result.
            m_loop.runUntil([&] { return runner.finished(); }, kStopWaitMs);
            break;
        }
        drawProgress(runner.progress());
    }
    clearProgress();
    const FleetProgress& p = runner.progress();
    // A stopped run gives its counts to the shell and skips printSummary, so a stopped check does
    // not list its changed devices.
    if (stopped) {
        m_shell.setInterruptOutcome(std::to_string(p.done) + " of " + std::to_string(p.total) +
                                    " devices finished (" + std::to_string(p.failed) +
                                    " failed), the running sessions were ended, " +
                                    std::to_string(p.notStarted) + " not started");
        m_core->shutdown();
        return InterruptWatch::exitCode();
    }
    printSummary(p);
    m_core->shutdown();
    // A single failed device is enough for the failure code, however many succeeded.
    return p.failed == 0 ? kExitSuccess : kExitFailure;
}

void FleetRun::onResult(FleetDeviceResult& result) {
    // Comes first, because keepBackup uses the device ID for the backup and the history, and print
    // expects UTF-8.
    toUtf8(result.identity, m_core->codePage());
    FleetJobFiles files;
    // A device whose session went well still fails when its files cannot be kept. The step that
    // failed has put its reason in result.error, which is then printed in place of the files.
    if (result.outcome == FleetOutcome::Succeeded && readsConfiguration(m_line.job) &&
        !keepBackup(result, files))
        result.outcome = FleetOutcome::Failed;
    print(result, files);
}

// The backup in DIR, the same file as a read version of the device's history, and for a check
// the differences from the device's previous backup in DIR.
bool FleetRun::keepBackup(FleetDeviceResult& result, FleetJobFiles& files) {
    // Read once, so that the backup and its history version carry the same time.
    const CalendarTime now = m_clock.localNow();
    const std::string& deviceId = result.identity.deviceId;
    FleetBackupFile file;
    if (!writeFleetBackup(m_outDir, deviceId, result.configurationText, m_core->fileKey(), now,
                          file, result.error))
        return false;
    files.file = file.path;
    files.previous = file.previous;
    // A failure here makes the device fail although its backup is already written; keepBackup does
    // not delete that file.
    if (!m_core->configFiles().history().recordFile(deviceId, file.path, now, m_comparison,
                                                    result.error, VersionKind::Read))
        return false;
    // A plain backup is done here, and so is a check of a device without an earlier backup. In the
    // second case compared stays false and the row reads "first backup".
    if (m_line.job != FleetJob::Check || file.previous.empty()) return true;
    if (!compareWithPreviousBackup(file.previous, result.configurationText, m_core->fileKey(),
                                   m_core->codePage(), *m_comparison, files.changed, result.error))
        return false;
    // Set only after the comparison has worked. An empty list of changes means "unchanged" with
    // this flag and "nothing to compare with" without it.
    files.compared = true;
    if (!files.changed.empty()) m_changed.push_back(result.code);
    return true;
}

void FleetRun::print(const FleetDeviceResult& result, const FleetJobFiles& files) {
    // Without this the row would be written onto the end of the progress line.
    clearProgress();
    if (m_o.json) {
        // The status texts are still in the device's code page, unlike the identity, which
        // onResult has converted.
        const auto display = [this](const std::string& text) {
            return m_core->codePage().toUtf8(text);
        };
        const std::string status =
            result.status ? statusJson(*result.status, display) : std::string("{}");
        // Flushed for each device, so a program reading the pipe sees a result when it happens and
        // not when a buffer fills.
        m_out << fleetJsonLine(m_line.job, result, files, status) << "\n" << std::flush;
        return;
    }
    if (!m_headerPrinted) m_out << fleetTableHeader();
    m_headerPrinted = true;
    m_out << fleetTableRow(m_line.job, result, files) << std::flush;
}

void FleetRun::drawProgress(const FleetProgress& progress) {
    if (!m_progressLine) return;
    // The carriage return goes back to the start of the line and the escape sequence erases to its
    // end, so a shorter text leaves nothing of a longer one behind.
    m_shell.showUsage("\r" + fleetProgressText(progress) + "\033[K");
    m_progressShown = true;
}

void FleetRun::clearProgress() {
    // Does nothing when no line was drawn, which keeps control sequences out of redirected output.
    if (!m_progressShown) return;
    m_shell.showUsage("\r\033[K");
    m_progressShown = false;
}

void FleetRun::printSummary(const FleetProgress& p) {
    // With 1000 devices done and 2 of them failed, the note reads "1000 devices: 998 ok, 2
    // failed".
    note(std::to_string(p.total) + " devices: " + std::to_string(p.done - p.failed) + " ok, " +
         std::to_string(p.failed) + " failed");
    // With --json standard output holds nothing but one object a line, so the list of changed
    // devices is left out; each object has its own "changed".
    if (m_line.job != FleetJob::Check || m_o.json) return;
    // Codes A and B give "configuration changed on 2 devices A B". The line is printed for no
    // changes too, with 0 devices.
    std::string line = "configuration changed on " + std::to_string(m_changed.size()) +
                       (m_changed.size() == 1 ? " device" : " devices");
    for (const std::string& code : m_changed) line += " " + code;
    m_out << line << "\n" << std::flush;
}

}  // namespace

bool parseFleetJobs(const std::string& value, int& jobs, std::string& error) {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole text has to be the number: "16x" stops before the end, while an empty text, a
    // leading space or plus sign and a number too large for int are errors of from_chars. jobs is
    // written only on success.
    if (ec != std::errc() || end != value.data() + value.size() || n < 1 ||
        n > FleetRunSetup::kMaxJobs) {
        error = "--jobs needs a number of sessions from 1 to " +
                std::to_string(FleetRunSetup::kMaxJobs);
        return false;
    }
    jobs = n;
    return true;
}

bool readOwnerOnlyFile(const std::string& path, std::string& text, std::string& error) {
    // The file is opened first and then examined through its descriptor, so the file whose rights
    // are checked is the one that is read, even if the path is replaced in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    const bool looked = ::fstat(fd, &st) == 0;
    // The two masks together are 0077. Mode 0640 leaves 0040 and is refused; mode 0600 leaves 0
    // and passes.
    if (!looked || !S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        // For a plain file only the rights can have failed the test. The other message also covers
        // an fstat that failed.
        error = looked && S_ISREG(st.st_mode)
                    ? "others than its owner may read or change it; allow only its owner (chmod "
                      "600 " +
                          path + ")"
                    : "it is not a plain file";
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may break off the read before it got any data; that is no error, so it is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read it: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // The bytes are appended, so the caller passes an empty string. After a read error the
        // string may hold a part of the file.
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // The buffer still holds the end of the password file, so it is wiped before the stack is used
    // again.
    explicit_bzero(buffer, sizeof buffer);
    ::close(fd);
    return true;
}

int runFleet(const CliOptions& options, CliShell& shell, std::ostream& out) {
    FleetCommandLine line;
    std::string error;
    if (!checkCommandLine(options, line, error)) {
        shell.setBottomStatus(status_colour::kError, error);
        // A wrong command line has its own exit code, apart from the one for devices that failed.
        return kExitUsage;
    }
    FleetRun run(options, shell, out, std::move(line));
    return run.run();
}

std::string fleetHelpText() {
    // The defaults, the folder and the exit codes in this text do not follow the code; a change to
    // one of them has to be made here as well.
    return "Usage: ostrel-cli fleet FILE identify|status|backup|check [--jobs N] [--shard K/N]\n"
           "                        [--out DIR] [--passwords FILE] [--relay HOST:PORT] "
           "[--json]\n\n"
           "Runs the job on every device of FILE through the cloud relay, N sessions at once\n"
           "(--jobs, default 16) in one process. FILE holds one device code a line (the device\n"
           "ID without \"QX-\"); \"#\" starts a comment, blank lines are skipped, a line without "
           "a\n"
           "valid code is reported by its number and skipped, a code met again runs once.\n\n"
           "Jobs:\n"
           "  identify   the identification of each device\n"
           "  status     each device's live status\n"
           "  backup     the configuration of each device into DIR/<device ID>/<time>.qxf\n"
           "             (--out DIR; default QXF/Fleet of the working directory), also a\n"
           "             version of the device's history (ostrel-cli history DEVICE-ID)\n"
           "  check      a backup, then the parameters that differ from the device's previous\n"
           "             backup in DIR, as diff compares them; the devices whose configuration\n"
           "             changed are listed at the end\n\n"
           "The device password: --passwords FILE (lines \"CODE PASSWORD\"; only its owner may\n"
           "read it), else --password-file, OSTREL_PASSWORD or --password, else the stored one.\n"
           "--shard K/N takes every N-th device of FILE starting at the K-th, so N machines share\n"
           "one file. --timeout SECONDS ends a device that takes longer (default 60). A relay\n"
           "that refuses a session is asked again after a back-off, with fewer sessions at once.\n"
           "Each device prints one row of a table, or one JSON line with --json; a terminal\n"
           "shows a progress line. The exit code is 0 when every device succeeded, 1 when any\n"
           "failed, 2 for a wrong command line and 130 after Ctrl+C, which ends every running\n"
           "session and reports what finished.\n";
}

}  // namespace ostrel::cli
