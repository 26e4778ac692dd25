/*
 * Sets up a program folder and a simulator process, runs the real tool core against them, and
 * turns its event-driven session into calls that block until a step is over. The constructor
 * prepares the files, then starts the simulator, then the core, as each needs what came before.
 * The session methods start a job and hand pump() a condition on the session's state or the
 * shell's recorded results. A test connects first, then reads or writes; write() counts the
 * device's resets, and reconnect() relies on that count. column() looks at the database file from
 * outside, while setValue() edits through the core's store.
 */
#include "ToolRig.h"

#include "core/StartUp.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace ostrel::test {
namespace {

// Used for both the Port value and the name of the Node key in init.ini, which must agree: Port=5
// goes with Node5.
constexpr int kPort = 5;
// The longest real-time wait of one loop round (the command line's session waits as long).
constexpr int kRealTimeWaitMs = 50;

void execSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. SQLite can hand out
        // a handle even when opening fails, which is why this path closes it too.
        const std::string error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        throw std::runtime_error(error);
    }
    sqlite3_close(db);
}

}  // namespace

std::vector<std::string> CommandShell::sentStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& t : shown)
        if (t.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
}

// Counts the console texts that begin with either command and its opening bracket, so "set [mqtt]"
// counts and a text with "set [" further in does not.
int CommandShell::writeLinesSent() const {
    return static_cast<int>(sentStartingWith("set [").size() + sentStartingWith("rem [").size());
}

int CommandShell::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

ToolRig::ToolRig(ToolRigOptions options)
    : loop(options.realTime ? LoopScheduler::Time::Real : LoopScheduler::Time::Virtual),
      generation(options.generation),
      realTime(options.realTime) {
    namespace fs = std::filesystem;
    const std::string prog = dir.str() + "/prog";
    fs::create_directories(prog);
    const std::string programDir = OSTREL_PROGRAM_DIR;
    fs::copy_file(programDir + "/defaults.ini", prog + "/defaults.ini");
    fs::copy_file(programDir + "/data.db", prog + "/data.db");
    // Runs on the copy, and before the core opens it, so the shipped data.db stays unchanged and
    // the core sees the edited catalogue from the start.
    if (!options.catalogueEdit.empty()) execSql(prog + "/data.db", options.catalogueEdit);
    const std::string link = dir.file("tty");
    // extraInit lands behind the [DEBUG] lines, so it must open with a section header or its keys
    // would belong to [DEBUG].
    dir.write("prog/init.ini",
              "[WORKDIR]\r\nDocument=0\r\n"
              "[SYSTEM]\r\nAutoRead=0\r\nToolVer=" +
                  std::to_string(generation) +
                  "\r\n"
                  "[SERIAL]\r\nPort=" +
                  std::to_string(kPort) + "\r\nNode" + std::to_string(kPort) + "=" + link +
                  "\r\n"
                  "[DEBUG]\r\nMem=1\r\nSeparateLog=0\r\nFormat=16\r\n" +
                  options.extraInit);

    std::vector<std::string> args{
        "--generation", std::to_string(generation), "--link",        link,
        "--config",     dir.file("device.ini"),     "--reset-delay", "100"};
    args.insert(args.end(), options.simArgs.begin(), options.simArgs.end());
    if (!sim.start(args)) throw std::runtime_error("ostrel-devsim did not start");

    StartUpOptions startOptions;
    startOptions.programDir = prog;
    startOptions.documentsDir = dir.str() + "/docs";
    startOptions.shortDateSample = "30.10.2000";
    core = std::make_unique<ToolCore>(loop, shell, loop.clock(), runStartUp(startOptions));
    core->openLogs();
    if (!core->openDatabase()) throw std::runtime_error("data.db did not open");
}

ToolRig::~ToolRig() {
    // The core shuts down and goes while the simulator still runs, so it never loses the device
    // midway. A constructor that throws does not get here.
    if (core) core->shutdown();
    core.reset();
    sim.stop();
}

bool ToolRig::pump(const std::function<bool()>& done, int realTimeoutMs) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    // In real time the loop waits as the command line's does (until something is ready or a
    // timer is due); in virtual time an idle millisecond moves the clock.
    const int waitMs = realTime ? kRealTimeWaitMs : 1;
    // The condition is tested before the deadline, so one that already holds returns true without
    // a loop round, and one met in the last round still counts. The deadline is real time even
    // when timers are virtual.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // The virtual clock moves only when a round handled nothing, so waiting input goes before
        // timers. A timer 100 ms away takes about ten idle rounds.
        if (!loop.processEvents(waitMs) && !realTime) loop.advance(10);
    }
    return true;
}

void ToolRig::settle(int realMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    // The extra second keeps pump's deadline behind the wanted end: 300 ms gets a limit of 1300.
    pump([&] { return std::chrono::steady_clock::now() >= until; }, realMs + 1000);
}

bool ToolRig::connectAndIdentify() {
    Session& session = core->session();
    if (!session.connect()) return false;
    return pump([&] {
        const LinkState& s = session.state();
        return !session.identity().deviceId.empty() && s.job() == job::kNone && !s.inConfigMode &&
               s.version() == generation;
    });
}

int ToolRig::successes(int jobCode) const {
    return static_cast<int>(
        std::count_if(shell.results.begin(), shell.results.end(), [jobCode](const JobResult& r) {
            return r.job == jobCode && r.outcome == JobOutcome::Succeeded;
        }));
}

bool ToolRig::read() {
    // Taken before the start, so an earlier success cannot end the wait: after one read, pump
    // waits for the second. A failed read adds no success and ends in pump's timeout.
    const int before = successes(job::kRead);
    Session& session = core->session();
    session.startRead();
    // The progress window's 0 ms timer is due now: fire it before any answer is handled, as a
    // window's loop would, instead of leaving it to when the loop first runs idle.
    if (!realTime) loop.advance(0);
    return pump([&] { return successes(job::kRead) > before && session.jobEnded(); });
}

bool ToolRig::write() {
    const int before = successes(job::kWrite);
    Session& session = core->session();
    // "Are you sure you are modifying the device?"
    shell.answers.push_back(Answer::Yes);
    if (!session.startWrite()) return false;
    const bool done =
        pump([&] { return successes(job::kWrite) > before && !session.isConnected(); });
    // Counted only after a success and a lost connection, because reconnect() expects one new
    // terminal path per reset: 1 for the first start plus 1 after one write makes 2.
    if (done) ++resets;
    return done;
}

bool ToolRig::reconnect() {
    return sim.waitForPaths(1 + resets) && connectAndIdentify();
}

std::optional<std::string> ToolRig::column(const std::string& section, const std::string& parameter,
                                           const std::string& name) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file("data.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    // Column and table names cannot be bound as parameters, so they are joined into the text; the
    // section and parameter values are bound.
    const std::string sql = "SELECT " + name + " FROM " +
                            std::string(core->store().currentTable()) +
                            " WHERE section=?1 AND parameter=?2";
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, section.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, parameter.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    // The value was copied into out above, as its text belongs to the statement. The statement
    // goes first, since sqlite3_close refuses a connection that still has one open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

bool ToolRig::setValue(const std::string& section, const std::string& parameter,
                       const std::string& value) {
    const std::optional<std::string> id = column(section, parameter, "id");
    // A parameter without a row has no id, so the result is false and the store is not touched.
    return id && core->store().setParameterValue(KeyColumn::Id, std::stoll(*id), value);
}

}  // namespace ostrel::test
