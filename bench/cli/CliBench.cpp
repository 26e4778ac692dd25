// ostrel-cli end to end against ostrel-devsim with no delay: the program started for each job
// (start-up, data.db copied and reset, connection, identification, the job, autosave, exit),
// against a bare client that holds the same dialogue over the same pseudo-terminal with the
// same waits the protocol asks for: 250 ms before "status", the identification delay after the
// status answer (2000 ms on the first generation, 1 ms or 3000 ms on the second by the device
// clock), 100 ms after "exit", 250 ms between "applyconfig" answered and "reset". What the
// bare client leaves out is the program's own work: starting, storing, autosaving, exiting.
//
// CLI and bare runs alternate, so both see the same load of the machine. Counters: medians.
#include "BarePtyClient.h"
#include "DevSimProcess.h"
#include "SkipOnError.h"
#include "core/ProfileFile.h"
#include "core/SettingsKeys.h"
#include "device/link/CommandSender.h"
#include "device/link/ConnectionControl.h"
#include "device/link/ReplyHandlers.h"
#include "device/link/VersionDetector.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace ostrel::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;
const std::string kProgramDir = OSTREL_PROGRAM_DIR;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Runs a program of the program folder; its standard output and error go to outputPath (or
// nowhere). Returns the exit code.
int runProgram(const std::string& name, const std::vector<std::string>& args,
               const std::string& outputPath = "/dev/null") {
    std::vector<std::string> all{kProgramDir + "/" + name};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + name);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The simulated device on a pseudo-terminal behind a link, and a documents folder for the CLI.
struct CliRig {
    explicit CliRig(int generation) : generation(generation) {
        const std::vector<std::string> args{
            "--generation", std::to_string(generation), "--link",        tty(),
            "--config",     dir.file("device.ini"),     "--reset-delay", "100"};
        if (!sim.start(args)) throw std::runtime_error("ostrel-devsim did not start");
        const ProfileFile shipped(kProgramDir + "/" + settings::kShippedFileName);
        password =
            shipped.readString(settings::kDefaultPassword.section, settings::kDefaultPassword.key,
                               "", settings::kDefaultPassword.maxLength);
    }
    std::string tty() const { return dir.file("tty"); }
    std::vector<std::string> cli(std::vector<std::string> job) const {
        std::vector<std::string> args{"--port", tty(), "--documents", dir.file("docs"), "--yes"};
        args.insert(args.end(), job.begin(), job.end());
        return args;
    }
    double timedCli(const std::vector<std::string>& job) {
        const auto start = Clock::now();
        if (runProgram("ostrel-cli", cli(job)) != 0) throw std::runtime_error("ostrel-cli failed");
        return secondsSince(start);
    }
    // After a reset the device comes back on a new terminal.
    void awaitDevice() {
        ++resets;
        if (!sim.waitForPaths(1 + resets)) throw std::runtime_error("device did not come back");
    }

    test::TempDir dir;
    test::DevSimProcess sim;
    int generation;
    std::string password;
    int resets = 0;
};

void expectAnswer(BarePtyClient& client, const std::string& command, int generation) {
    if (!client.roundTrip(command, generation))
        throw std::runtime_error("bare client: no answer to " + command.substr(0, 12));
}

// Connecting as the tool does: "\r\n", 250 ms, "status", the identification delay, then log in,
// "ident", "exit" and the pause after it.
void bareConnectAndIdentify(BarePtyClient& client, const CliRig& rig) {
    const int g = rig.generation;
    client.send("\r\n");
    pause(ConnectionControl::kStatusDelayMs);
    client.drain();
    // The first generation ends its status report with a line and no prompt.
    if (!client.roundTripUntil("status\r\n", [g](const std::string& t) {
            return g == 1 ? t.find("-------- Status End --------\r\n") != std::string::npos
                          : answerComplete(t, g);
        }))
        throw std::runtime_error("bare client: no answer to status");
    const bool clockUnset =
        client.lastAnswer().find("Machine time      :  0000:00:00:00") != std::string::npos;
    pause(g == 1       ? VersionDetector::kIdentifyDelayV1Ms
          : clockUnset ? VersionDetector::kIdentifyDelayClockUnsetMs
                       : VersionDetector::kIdentifyDelayClockSetMs);
    for (const std::string& c :
         {"config " + rig.password + "\r\n", std::string("ident\r\n"), std::string("exit\r\n")})
        expectAnswer(client, c, g);
    pause(CommandSender::kExitPauseMs);
}

double bareRead(const CliRig& rig) {
    const auto start = Clock::now();
    BarePtyClient client;
    if (!client.open(rig.tty())) throw std::runtime_error("bare client: no terminal");
    bareConnectAndIdentify(client, rig);
    std::vector<std::string> read{"config " + rig.password + "\r\n"};
    if (rig.generation == 1) read.push_back("ident\r\n");
    read.push_back("getconfig\r\n");
    if (rig.generation == 1) read.push_back("log\r\n");
    read.push_back("exit\r\n");
    for (const std::string& c : read) expectAnswer(client, c, rig.generation);
    return secondsSince(start);
}

double bareWrite(const CliRig& rig, const std::vector<std::string>& lines) {
    const auto start = Clock::now();
    BarePtyClient client;
    if (!client.open(rig.tty())) throw std::runtime_error("bare client: no terminal");
    bareConnectAndIdentify(client, rig);
    for (const std::string& c : {"config " + rig.password + "\r\n", std::string("ident\r\n"),
                                 std::string("getconfig\r\n")})
        expectAnswer(client, c, rig.generation);
    for (const std::string& line : lines) expectAnswer(client, line, rig.generation);
    expectAnswer(client, "applyconfig\r\n", rig.generation);
    pause(ReplyHandlers::kAfterWriteResetDelayMs);
    client.send("reset\r\n");
    return secondsSince(start);
}

void report(benchmark::State& state, const std::vector<double>& cli,
            const std::vector<double>& bare) {
    state.counters["cli_ms"] = median(cli) * 1e3;
    state.counters["bare_ms"] = median(bare) * 1e3;
    state.counters["x_bare"] = median(cli) / median(bare);
}

void cliReadRuns(benchmark::State& state, int generation) {
    CliRig rig(generation);
    rig.timedCli({"read"});  // the first start creates the working directory
    std::vector<double> cli, bare;
    for (auto _ : state) {
        cli.push_back(rig.timedCli({"read", "-o", rig.dir.file("out.qxf")}));
        state.SetIterationTime(cli.back());
        bare.push_back(bareRead(rig));
    }
    report(state, cli, bare);
}

// The plain text of a file with "-N" after every value of the device's sections.
std::string changedText(const std::string& plain, int round) {
    std::istringstream in(plain);
    std::string out, line;
    bool deviceSection = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            deviceSection = line.rfind("[LOGIN]", 0) != 0 && line.rfind("[DEVICE]", 0) != 0;
        } else if (deviceSection && line.find('=') != std::string::npos) {
            line += "-" + std::to_string(round);
        }
        out += line + "\r\n";
    }
    return out;
}

std::string changedFile(CliRig& rig, const std::string& plain, int round) {
    const std::string ini =
        rig.dir.write("round" + std::to_string(round) + ".ini", changedText(plain, round));
    std::string qxf = rig.dir.file("round" + std::to_string(round) + ".qxf");
    if (runProgram("ostrel-cli", {"qxf", "encode", ini, "-o", qxf}) != 0)
        throw std::runtime_error("qxf encode failed");
    return qxf;
}

// The write lines of a console transcript, with the round's suffix put in place of round 0's.
std::vector<std::string> writeLines(const std::string& transcript, int round) {
    std::vector<std::string> lines;
    std::istringstream in(transcript);
    std::string line;
    const std::string from = "-0", to = "-" + std::to_string(round);
    while (std::getline(in, line)) {
        if (line.rfind("set [", 0) != 0 && line.rfind("rem [", 0) != 0) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= from.size() && line.compare(line.size() - from.size(), 2, from) == 0)
            line.replace(line.size() - from.size(), from.size(), to);
        lines.push_back(line + "\r\n");
    }
    return lines;
}

void cliWriteRuns(benchmark::State& state, int generation) {
    CliRig rig(generation);
    const std::string base = rig.dir.file("base.qxf");
    rig.timedCli({"read", "-o", base});
    const std::string plainPath = rig.dir.file("base.ini");
    runProgram("ostrel-cli", {"qxf", "decode", base}, plainPath);
    const std::string plain = readAll(plainPath);
    // Round 0, untimed, with the console shown: the lines a write of every value sends.
    const std::string transcript = rig.dir.file("round0.txt");
    if (runProgram("ostrel-cli", rig.cli({"--console", "write", changedFile(rig, plain, 0)}),
                   transcript) != 0)
        throw std::runtime_error("the recorded write failed");
    rig.awaitDevice();
    std::vector<double> cli, bare;
    std::size_t lineCount = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const std::string file = changedFile(rig, plain, 2 * round - 1);
        cli.push_back(rig.timedCli({"write", file}));
        state.SetIterationTime(cli.back());
        rig.awaitDevice();
        const std::vector<std::string> lines = writeLines(readAll(transcript), 2 * round);
        lineCount = lines.size();
        bare.push_back(bareWrite(rig, lines));
        rig.awaitDevice();
    }
    report(state, cli, bare);
    state.counters["lines"] = static_cast<double>(lineCount);
}

// An exception ends the benchmark as skipped; the simulated device is stopped either way.

void cliRead(benchmark::State& state, int generation) {
    guarded(state, [&] { cliReadRuns(state, generation); });
}

void cliWrite(benchmark::State& state, int generation) {
    guarded(state, [&] { cliWriteRuns(state, generation); });
}

BENCHMARK_CAPTURE(cliRead, Generation1, 1)
    ->UseManualTime()
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cliRead, Generation2, 2)
    ->UseManualTime()
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cliWrite, Generation1, 1)
    ->UseManualTime()
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cliWrite, Generation2, 2)
    ->UseManualTime()
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel::bench

BENCHMARK_MAIN();
