// A full second-generation status round through the simulated device with no delay ("config",
// the ten status commands "ethstat" ... "telstat", "status", "exit"), against the bare limit:
// the same round trips over the same pseudo-terminal by a minimal program (BarePtyClient). The
// iteration time is the tool's, from the round's start to its end ("NORMAL MODE" parsed); the
// counters give the bare time of the same commands and the tool's overhead over it.
//
// The tool runs as the CLI runs it: the real ToolCore on a real-time LoopScheduler with the
// live device parsing every answer into the live status record.
#include "BarePtyClient.h"
#include "ToolRig.h"
#include "device/Commands.h"
#include "device/DeviceTimers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace ostrel::bench {
namespace {

using test::ToolRig;
using test::ToolRigOptions;
using Clock = std::chrono::steady_clock;

constexpr int kBareRuns = 50;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> roundCommands(const std::string& password) {
    std::vector<std::string> commands{cmd::config(password)};
    for (const char* step : cmd::kStatusRound) commands.emplace_back(step);
    commands.emplace_back(cmd::kStatus);
    commands.emplace_back(cmd::kExit);
    return commands;
}

double bareSeconds(ToolRig& rig, const std::vector<std::string>& commands) {
    BarePtyClient client;
    if (!client.open(rig.dir.file("tty"))) throw std::runtime_error("bare client: no terminal");
    double total = 0;
    for (int i = 0; i < kBareRuns; ++i) {
        const auto start = Clock::now();
        if (!client.run(commands, 2)) throw std::runtime_error("bare client: no answer");
        total += secondsSince(start);
    }
    return total / kBareRuns;
}

// The loop as the CLI runs it: each pass waits in poll until the terminal or a timer has
// something (the rig's pump passes every millisecond, which spins beside the device).
bool runLoopUntil(ToolRig& rig, const std::function<bool()>& done) {
    constexpr int kLimitMs = 5000;
    return rig.loop.runUntil(done, kLimitMs);
}

// The rounds of the timer are stopped: each iteration starts one itself, once the pause after
// the last "exit" and the clock push have gone out.
void waitForQuietLink(ToolRig& rig) {
    rig.loop.stopTimer(timer::kStatusRounds);
    rig.pump([&] {
        const LinkState& s = rig.core->link().state();
        return !rig.loop.isRunning(timer::kCommandPause) && !s.statusRoundRunning &&
               s.job() == job::kNone && !s.inConfigMode;
    });
    rig.settle(5);  // the clock push, which has no answer
}

void fullStatusRound(benchmark::State& state) {
    ToolRigOptions options;
    options.generation = 2;
    options.realTime = true;
    ToolRig rig(options);
    if (!rig.connectAndIdentify()) {
        state.SkipWithError("no device");
        return;
    }
    LinkState& link = rig.core->link().state();
    double toolSeconds = 0;
    for (auto _ : state) {
        waitForQuietLink(rig);
        const int before = link.statusRoundCounter;
        const auto start = Clock::now();
        rig.core->live().startStatusRound();
        const bool done = runLoopUntil(
            rig, [&] { return link.statusRoundCounter > before && !link.statusRoundRunning; });
        const double s = secondsSince(start);
        if (!done) {
            state.SkipWithError("the round did not end");
            return;
        }
        toolSeconds += s;
        state.SetIterationTime(s);
    }
    if (rig.core->live().record().ethernetIp.empty())
        state.SkipWithError("the record stayed empty");
    waitForQuietLink(rig);
    const std::string password = link.devicePassword;
    rig.core->connection().disconnect();
    const double bare = bareSeconds(rig, roundCommands(password));
    const double tool = toolSeconds / static_cast<double>(state.iterations());
    state.counters["round_trips"] = static_cast<double>(roundCommands(password).size());
    state.counters["tool_ms"] = tool * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["ratio"] = tool / bare;
}

BENCHMARK(fullStatusRound)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel::bench

BENCHMARK_MAIN();
