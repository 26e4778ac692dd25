// Configuration read and write through the simulated device with no delay, against the bare
// limit: the same request and answer round trips over the same pseudo-terminal by a minimal
// program (BarePtyClient), and for the read also the fair floor of ReadFloor.h (the round
// trips, the same rows stored by a bare prepared UPDATE loop, the same autosave bytes
// enciphered and written). Each read starts from the store as the program's start leaves it
// (and so does each bare store), so every row changes. The iteration time is the tool's.
//
// The write is compared with the bare round trips and with its own floor: those round trips
// plus the re-read rows stored, the written values stored and the autosave, each done the bare
// way as for the read.
//
// Tool and bare samples alternate, so both see the same load of the machine: a write is paired
// with the bare run of its commands while the device restarts; reads come in rounds of six, each
// followed by six bare runs while the tool is disconnected. Each bare run, like each read of
// the tool, begins after the pause the device needs after "exit". The counters are medians.
//
// The tool runs as the CLI runs it: the real ToolCore on a real-time LoopScheduler, the serial
// port watched by the loop, the parameter store on SQLite, autosave and ostrel.ini.
#include "BarePtyClient.h"
#include "ReadFloor.h"
#include "SkipOnError.h"
#include "ToolRig.h"
#include "device/link/CommandSender.h"
#include "device/link/DeviceTimers.h"
#include "device/link/VersionDetector.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <algorithm>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace ostrel::bench {
namespace {

using test::ToolRig;
using test::ToolRigOptions;
using Clock = std::chrono::steady_clock;

constexpr int kReadRounds = 5;
constexpr int kReadsPerRound = 6;
constexpr int kWrites = 7;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this thread (the tool and the bare client both run on it): unlike the
// wall time it hardly moves with the load of the machine, and it shows the work done.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double best(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool isCommand(const std::string& text) {
    for (const char* start : {"config ", "ident\r\n", "getconfig\r\n", "log\r\n", "exit\r\n",
                              "set [", "rem [", "applyconfig\r\n"})
        if (text.rfind(start, 0) == 0) return true;
    return false;
}

// The commands the tool sent since index from, as sent (the console shows the password masked).
std::vector<std::string> commandsSince(ToolRig& rig, std::size_t from) {
    const std::string password = rig.core->link().state().devicePassword;
    std::vector<std::string> out;
    for (std::size_t i = from; i < rig.shell.shown.size(); ++i) {
        const std::string& t = rig.shell.shown[i];
        if (!isCommand(t)) continue;
        out.push_back(t.rfind("config ", 0) == 0 ? "config " + password + "\r\n" : t);
    }
    return out;
}

// Seconds of one bare run of the commands (then the closing command, not timed, that brings
// the device back to where the sequence starts).
double bareRun(BarePtyClient& client, const std::vector<std::string>& commands, int generation,
               const std::string& closing, double* cpuSeconds = nullptr) {
    const double cpu = threadCpuSeconds();
    const auto start = Clock::now();
    if (!client.run(commands, generation)) throw std::runtime_error("bare client: no answer");
    const double s = secondsSince(start);
    if (cpuSeconds) *cpuSeconds = threadCpuSeconds() - cpu;
    if (!closing.empty()) client.roundTrip(closing, generation);
    return s;
}

// The tool's write follows its identification of the device that came back (log in, "ident",
// "exit", the pause after "exit"); the bare run follows the same exchange, untimed, so both
// start on a device (and a machine) woken up alike.
void prepareAsTheTool(BarePtyClient& client, const std::string& login, int generation) {
    for (const std::string& c : {login, std::string("ident\r\n"), std::string("exit\r\n")})
        if (!client.roundTrip(c, generation)) throw std::runtime_error("bare client: no answer");
    std::this_thread::sleep_for(std::chrono::milliseconds(CommandSender::kExitPauseMs));
}

// The pause the device needs after "exit" belongs to the job before; let it pass untimed. A
// second-generation device gets its first status round 1 ms after it was identified (when its
// clock is set); a job started then waits for the round and its closing pause. The job is
// timed on a quiet link, as a user finds it: the round is let pass first, the next one comes
// only seconds later.
void waitForIdleSender(ToolRig& rig) {
    const LinkState& s = rig.core->link().state();
    const bool firstRoundDue = rig.generation == 2 && rig.core->live().statusRoundsScheduled() &&
                               s.statusRoundCounter == VersionDetector::kStatusRoundsClockSet;
    rig.pump([&] {
        const bool roundPassed =
            !firstRoundDue || s.statusRoundCounter > VersionDetector::kStatusRoundsClockSet;
        return roundPassed && !s.statusRoundRunning && !rig.loop.isRunning(timer::kCommandPause);
    });
}

// Every read of the tool begins after the pause the device needs after "exit" (waitForIdleSender
// lets it pass); each bare run, which ends with "exit" too, waits as long before the next. Run
// back to back, the bare runs found the device process, the processor and the disk still busy
// from the run before (on the test machine 0.57 against 0.87 ms for the round trips and 0.26
// against 0.60 ms for the sync of the file), and the floor came out lower than the tool's own
// steps done the bare way after the pause.
void waitAsTheToolBeforeARead() {
    std::this_thread::sleep_for(std::chrono::milliseconds(CommandSender::kExitPauseMs));
}

template <typename Step>
double timed(Step step) {
    const auto start = Clock::now();
    if (!step()) throw std::runtime_error("a floor step failed");
    return secondsSince(start);
}

void fullReadRuns(benchmark::State& state, int generation) {
    ToolRig rig(ToolRigOptions{generation, {}, {}, true});
    if (!rig.connectAndIdentify() || !rig.read()) {
        state.SkipWithError("no device");
        return;
    }
    const std::size_t from = rig.shell.shown.size();
    waitForIdleSender(rig);
    rig.read();
    const std::vector<std::string> commands = commandsSince(rig, from);
    std::string plain;
    rig.core->configFiles().buildPlainText({}, plain);
    BareStore store(rig.file("data.db"), rig.dir.file("bare.db"),
                    std::string(rig.core->store().currentTable()));
    if (!store.ready() || plain.empty()) {
        state.SkipWithError("no rows for the floor");
        return;
    }
    const std::string barePath = rig.dir.file("bare.qxf");
    std::vector<double> tools, bares, stores, files, toolCpus;
    for (auto _ : state) {
        waitForIdleSender(rig);
        // Every read finds the store as the program's start leaves it: every row changes.
        rig.core->store().resetAtStartUp();
        const double cpu = threadCpuSeconds();
        const auto start = Clock::now();
        if (!rig.read()) {
            state.SkipWithError("read did not finish");
            return;
        }
        const double s = secondsSince(start);
        toolCpus.push_back(threadCpuSeconds() - cpu);
        tools.push_back(s);
        state.SetIterationTime(s);
        if (tools.size() % kReadsPerRound != 0) continue;
        waitForIdleSender(rig);
        rig.core->connection().disconnect();
        {
            BarePtyClient client;
            if (!client.open(rig.dir.file("tty"))) throw std::runtime_error("no terminal");
            for (int i = 0; i < kReadsPerRound; ++i) {
                waitAsTheToolBeforeARead();
                bares.push_back(bareRun(client, commands, generation, {}));
                store.resetAsAtStart();
                stores.push_back(timed([&] { return store.storeAll(); }));
                files.push_back(
                    timed([&] { return encipherAndWrite(plain, rig.core->fileKey(), barePath); }));
            }
        }
        if (tools.size() < static_cast<std::size_t>(state.max_iterations) &&
            !rig.connectAndIdentify()) {
            state.SkipWithError("no reconnection");
            return;
        }
    }
    const double tool = median(tools), bare = median(bares);
    const double floor = bare + median(stores) + median(files);
    state.counters["round_trips"] = static_cast<double>(commands.size());
    state.counters["rows"] = static_cast<double>(store.rowCount());
    state.counters["tool_ms"] = tool * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["store_ms"] = median(stores) * 1e3;
    state.counters["file_ms"] = median(files) * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["x_bare"] = tool / bare;
    state.counters["x_floor"] = tool / floor;
    state.counters["x_floor_best"] = best(tools) / (best(bares) + best(stores) + best(files));
    state.counters["tool_cpu_ms"] = median(toolCpus) * 1e3;
}

// Every parameter row gets a value the device does not hold, so each one is written.
bool changeEveryValue(ToolRig& rig, int round) {
    const std::string sql = "UPDATE " + std::string(rig.core->store().currentTable()) +
                            " SET value = IFNULL(default_value, '') || ?1 WHERE " +
                            "section IS NOT NULL AND parameter IS NOT NULL";
    return rig.core->database().executeStatement(sql, {std::string("-") + std::to_string(round)});
}

void writeEveryParameterRuns(benchmark::State& state, int generation) {
    ToolRig rig(ToolRigOptions{generation, {}, {}, true});
    if (!rig.connectAndIdentify() || !rig.read()) {
        state.SkipWithError("no device");
        return;
    }
    // The write's floor adds to the round trips what the job must also do: store the re-read
    // rows, store the written values as the device's, and autosave (enciphered, synced).
    std::string plain;
    rig.core->configFiles().buildPlainText({}, plain);
    BareStore store(rig.file("data.db"), rig.dir.file("bare.db"),
                    std::string(rig.core->store().currentTable()));
    if (!store.ready() || plain.empty()) {
        state.SkipWithError("no rows for the floor");
        return;
    }
    const std::string barePath = rig.dir.file("bare.qxf");
    std::vector<double> tools, bares, pairs, toolCpus, bareCpus, floors;
    std::size_t roundTrips = 0;
    int round = 0;
    for (auto _ : state) {
        changeEveryValue(rig, ++round);
        waitForIdleSender(rig);
        const std::size_t from = rig.shell.shown.size();
        const int before = rig.successes(job::kWrite);
        rig.shell.answers.push_back(Answer::Yes);  // "Are you sure you are modifying the device?"
        const double cpu = threadCpuSeconds();
        const auto start = Clock::now();
        rig.core->session().startWrite();
        const bool done = rig.pump([&] { return rig.successes(job::kWrite) > before; });
        const double s = secondsSince(start);
        toolCpus.push_back(threadCpuSeconds() - cpu);
        if (!done) {
            state.SkipWithError("write did not finish");
            return;
        }
        tools.push_back(s);
        state.SetIterationTime(s);
        const std::vector<std::string> commands = commandsSince(rig, from);
        roundTrips = commands.size();
        rig.pump([&] { return !rig.core->link().isPortOpen(); });  // the reset after the write
        ++rig.resets;
        if (!rig.sim.waitForPaths(1 + rig.resets)) {
            state.SkipWithError("device did not come back");
            return;
        }
        // While the tool is away, the bare client sends the same commands.
        {
            BarePtyClient client;
            if (!client.open(rig.dir.file("tty"))) throw std::runtime_error("no terminal");
            prepareAsTheTool(client, commands.front(), generation);
            double bareCpu = 0;
            bares.push_back(bareRun(client, commands, generation, "exit\r\n", &bareCpu));
            bareCpus.push_back(bareCpu);
        }
        double stored = 0;
        for (int i = 0; i < 2; ++i) {
            store.resetAsAtStart();
            stored += timed([&] { return store.storeAll(); });
        }
        floors.push_back(bares.back() + stored + timed([&] {
                             return encipherAndWrite(plain, rig.core->fileKey(), barePath);
                         }));
        pairs.push_back(tools.back() / bares.back());
        if (!rig.connectAndIdentify()) {
            state.SkipWithError("device did not answer");
            return;
        }
    }
    rig.core->connection().disconnect();
    const double tool = median(tools), bare = median(bares);
    state.counters["round_trips"] = static_cast<double>(roundTrips);
    state.counters["tool_ms"] = tool * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["x_bare"] = tool / bare;
    state.counters["x_pairs"] = median(pairs);
    state.counters["x_best"] = best(tools) / best(bares);
    state.counters["floor_ms"] = median(floors) * 1e3;
    state.counters["x_floor"] = tool / median(floors);
    state.counters["tool_cpu_ms"] = median(toolCpus) * 1e3;
    state.counters["bare_cpu_ms"] = median(bareCpus) * 1e3;
}

// A failed step (an exception) skips the benchmark; the rig and its device are stopped either way.

void fullRead(benchmark::State& state, int generation) {
    guarded(state, [&] { fullReadRuns(state, generation); });
}

void writeEveryParameter(benchmark::State& state, int generation) {
    guarded(state, [&] { writeEveryParameterRuns(state, generation); });
}

BENCHMARK_CAPTURE(fullRead, Generation1, 1)
    ->UseManualTime()
    ->Iterations(kReadRounds* kReadsPerRound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fullRead, Generation2, 2)
    ->UseManualTime()
    ->Iterations(kReadRounds* kReadsPerRound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeEveryParameter, Generation1, 1)
    ->UseManualTime()
    ->Iterations(kWrites)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeEveryParameter, Generation2, 2)
    ->UseManualTime()
    ->Iterations(kWrites)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel::bench

BENCHMARK_MAIN();
