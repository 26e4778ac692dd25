// Configuration read and write through the simulated device with no delay, against the bare
// limit: the same request and answer round trips over the same pseudo-terminal by a minimal
// program (BarePtyClient). The iteration time is the tool's; the counters give the bare time of
// the same command sequence and the tool's overhead over it in percent.
//
// The tool runs as the CLI runs it: the real ToolCore on a real-time LoopScheduler, the serial
// port with its reader thread, the parameter store on SQLite, autosave and ostrel.ini.
#include "BarePtyClient.h"
#include "ToolRig.h"
#include "device/DeviceTimers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace ostrel::bench {
namespace {

using test::ToolRig;
using test::ToolRigOptions;
using Clock = std::chrono::steady_clock;

constexpr int kBareRuns = 20;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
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

// Mean seconds of the bare program doing the same round trips (then the closing command, not
// timed, that brings the device back to where the sequence starts).
double bareSeconds(ToolRig& rig, const std::vector<std::string>& commands,
                   const std::string& closing) {
    BarePtyClient client;
    if (!client.open(rig.dir.file("tty"))) throw std::runtime_error("bare client: no terminal");
    double total = 0;
    for (int i = 0; i < kBareRuns; ++i) {
        const auto start = Clock::now();
        if (!client.run(commands, rig.generation))
            throw std::runtime_error("bare client: no answer");
        total += secondsSince(start);
        if (!closing.empty()) client.roundTrip(closing, rig.generation);
    }
    return total / kBareRuns;
}

// The pause the device needs after "exit" belongs to the job before; let it pass untimed.
void waitForIdleSender(ToolRig& rig) {
    rig.pump([&] { return !rig.loop.isRunning(timer::kCommandPause); });
}

void report(benchmark::State& state, double toolSeconds, double bare, std::size_t roundTrips) {
    const double tool = toolSeconds / static_cast<double>(state.iterations());
    state.counters["round_trips"] = static_cast<double>(roundTrips);
    state.counters["tool_ms"] = tool * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["overhead_pct"] = (tool - bare) / bare * 100.0;
}

void fullRead(benchmark::State& state, int generation) {
    ToolRig rig(ToolRigOptions{generation, {}, {}, true});
    if (!rig.connectAndIdentify() || !rig.read()) {
        state.SkipWithError("no device");
        return;
    }
    const std::size_t from = rig.shell.shown.size();
    rig.read();
    const std::vector<std::string> commands = commandsSince(rig, from);
    double toolSeconds = 0;
    for (auto _ : state) {
        waitForIdleSender(rig);
        const auto start = Clock::now();
        if (!rig.read()) {
            state.SkipWithError("read did not finish");
            return;
        }
        const double s = secondsSince(start);
        toolSeconds += s;
        state.SetIterationTime(s);
    }
    rig.core->connection().disconnect();
    report(state, toolSeconds, bareSeconds(rig, commands, {}), commands.size());
}

// Every parameter row gets a value the device does not hold, so each one is written.
bool changeEveryValue(ToolRig& rig, int round) {
    const std::string sql = "UPDATE " + std::string(rig.core->store().currentTable()) +
                            " SET value = IFNULL(default_value, '') || ?1 WHERE " +
                            "section IS NOT NULL AND parameter IS NOT NULL";
    return rig.core->database().executeStatement(sql, {std::string("-") + std::to_string(round)});
}

void writeEveryParameter(benchmark::State& state, int generation) {
    ToolRig rig(ToolRigOptions{generation, {}, {}, true});
    if (!rig.connectAndIdentify() || !rig.read()) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<std::string> commands;
    double toolSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        changeEveryValue(rig, ++round);
        waitForIdleSender(rig);
        const std::size_t from = rig.shell.shown.size();
        const int before = rig.shell.count("bottom 2 Write device is successful");
        const auto start = Clock::now();
        rig.core->jobs().startWrite();
        const bool done = rig.pump(
            [&] { return rig.shell.count("bottom 2 Write device is successful") > before; });
        const double s = secondsSince(start);
        if (!done) {
            state.SkipWithError("write did not finish");
            return;
        }
        toolSeconds += s;
        state.SetIterationTime(s);
        commands = commandsSince(rig, from);
        rig.pump([&] { return !rig.core->link().isPortOpen(); });  // the reset after the write
        ++rig.resets;
        if (!rig.reconnect()) {
            state.SkipWithError("device did not come back");
            return;
        }
    }
    rig.core->connection().disconnect();
    report(state, toolSeconds, bareSeconds(rig, commands, "exit\r\n"), commands.size());
}

BENCHMARK_CAPTURE(fullRead, Generation1, 1)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fullRead, Generation2, 2)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeEveryParameter, Generation1, 1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeEveryParameter, Generation2, 2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel::bench

BENCHMARK_MAIN();
