// A full second-generation status round through the simulated device with no delay ("config",
// the ten status commands "ethstat" ... "telstat", "status", "exit"), against the bare limit:
// the same round trips over the same pseudo-terminal by a minimal program (BarePtyClient). The
// iteration time is the tool's, from the round's start to its end ("NORMAL MODE" parsed); the
// counters give the bare time of the same commands and the tool's overhead over it.
//
// Tool and bare samples alternate, one each per iteration, under the same load of the machine
// and after the same quiet time. The bare client opens the terminal before the tool takes it
// exclusively, so both write to and read from the one terminal without a reconnect between
// them; while one side runs the other reads nothing. Measured one after the other in a batch,
// the bare side saw another load than the tool's samples (other work on the machine moves
// within seconds) and it ran its fifty rounds back to back while each tool round came after
// the 100 ms pause that follows "exit": the ratio then moved by more than the tool's overhead.
// Every sample here comes after that pause (the bare side waits it out as the tool does), and
// the counters are medians of the paired samples.
//
// The tool runs as the CLI runs it: the real ToolCore on a real-time LoopScheduler with the
// live device parsing every answer into the live status record.
#include "BarePtyClient.h"
#include "ToolRig.h"
#include "device/link/CommandSender.h"
#include "device/link/Commands.h"
#include "device/link/DeviceTimers.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>

namespace ostrel::bench {
namespace {

using test::ToolRig;
using test::ToolRigOptions;
using Clock = std::chrono::steady_clock;

// What a pushed clock ("TOH", no answer) needs to reach the device before the next sample.
constexpr int kSettleMs = 5;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this thread (the tool and the bare client both run on it).
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<std::string> roundCommands(const std::string& password) {
    std::vector<std::string> commands{cmd::config(password)};
    for (const char* step : cmd::kStatusRound) commands.emplace_back(step);
    commands.emplace_back(cmd::kStatus);
    commands.emplace_back(cmd::kExit);
    return commands;
}

// The loop as the CLI runs it: each pass waits in poll until the terminal or a timer has
// something (the rig's pump passes every millisecond, which spins beside the device).
bool runLoopUntil(ToolRig& rig, const std::function<bool()>& done) {
    constexpr int kLimitMs = 5000;
    return rig.loop.runUntil(done, kLimitMs);
}

// The rounds of the timer are stopped: each tool sample starts one itself, once the pause after
// the last "exit" and the clock push have gone out.
void waitForQuietLink(ToolRig& rig) {
    rig.core->live().stopStatusRounds();
    rig.pump([&] {
        const LinkState& s = rig.core->link().state();
        return !rig.loop.isRunning(timer::kCommandPause) && !s.statusRoundRunning &&
               s.job() == job::kNone && !s.inConfigMode;
    });
    rig.settle(kSettleMs);
}

struct Sample {
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

Sample toolRound(ToolRig& rig) {
    LinkState& link = rig.core->link().state();
    waitForQuietLink(rig);
    const int before = link.statusRoundCounter;
    const double cpu = threadCpuSeconds();
    const auto start = Clock::now();
    rig.core->live().startStatusRound();
    const bool done = runLoopUntil(
        rig, [&] { return link.statusRoundCounter > before && !link.statusRoundRunning; });
    const Sample s{secondsSince(start), threadCpuSeconds() - cpu};
    if (!done) throw std::runtime_error("the round did not end");
    return s;
}

// The same commands by the bare client, once the tool's round has gone quiet; afterwards the
// loop idles through the pause the device needs after "exit", as it does after the tool's
// round. So both sides start after the same quiet time: after a pause the first round trips
// take longer (the device and the processors wake up), and a bare round started right after
// the tool's would not pay that.
Sample bareRound(ToolRig& rig, BarePtyClient& client, const std::vector<std::string>& commands) {
    waitForQuietLink(rig);
    const double cpu = threadCpuSeconds();
    const auto start = Clock::now();
    if (!client.run(commands, 2)) throw std::runtime_error("bare client: no answer");
    const Sample s{secondsSince(start), threadCpuSeconds() - cpu};
    rig.settle(CommandSender::kExitPauseMs);
    return s;
}

void fullStatusRound(benchmark::State& state) {
    ToolRigOptions options;
    options.generation = 2;
    options.realTime = true;
    ToolRig rig(options);
    BarePtyClient client;
    if (!client.open(rig.dir.file("tty")) || !rig.connectAndIdentify()) {
        state.SkipWithError("no device");
        return;
    }
    const std::vector<std::string> commands =
        roundCommands(rig.core->link().state().devicePassword);
    std::vector<double> tool, bare, ratio, toolCpu, bareCpu;
    try {
        for (auto _ : state) {
            const Sample t = toolRound(rig);
            state.SetIterationTime(t.wallSeconds);
            state.PauseTiming();
            const Sample b = bareRound(rig, client, commands);
            state.ResumeTiming();
            tool.push_back(t.wallSeconds);
            bare.push_back(b.wallSeconds);
            ratio.push_back(t.wallSeconds / b.wallSeconds);
            toolCpu.push_back(t.cpuSeconds);
            bareCpu.push_back(b.cpuSeconds);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (rig.core->live().record().ethernetIp.empty())
        state.SkipWithError("the record stayed empty");
    waitForQuietLink(rig);
    rig.core->connection().disconnect();
    state.counters["round_trips"] = static_cast<double>(commands.size());
    state.counters["tool_ms"] = median(tool) * 1e3;
    state.counters["bare_ms"] = median(bare) * 1e3;
    state.counters["ratio"] = median(ratio);
    state.counters["tool_cpu_ms"] = median(toolCpu) * 1e3;
    state.counters["bare_cpu_ms"] = median(bareCpu) * 1e3;
}

BENCHMARK(fullStatusRound)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel::bench

BENCHMARK_MAIN();
