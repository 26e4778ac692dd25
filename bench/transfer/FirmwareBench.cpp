// The download of a 512 KiB firmware file to the simulated device with no delay, against the
// bare limit: the same commands and blocks over the same pseudo-terminal, each waiting for the
// device's answer, by a minimal program (BarePtyClient). The iteration time is the tool's, from
// the start of the upgrade to the reset that installs the file; the bare client runs the same
// command sequence in between, while the device is free, so each pair of samples sees the same
// load of the machine. The counters give the means, their ratio and the ratio of the best runs.
//
// The tool runs as the CLI runs it: the real ToolCore on a real-time LoopScheduler, the serial
// port on the loop, the firmware window's steps through the shell.
#include "BarePtyClient.h"
#include "ToolRig.h"
#include "device/link/DeviceTimers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace ostrel::bench {
namespace {

using test::ToolRig;
using test::ToolRigOptions;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = 512 * 1024;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string firmwareFile(ToolRig& rig, int generation) {
    std::string bytes = generation == 1 ? "OSTREL_1.24_P701 " : "OSTREL_2.06_PA10 ";
    while (bytes.size() < kFileBytes) bytes += static_cast<char>((bytes.size() * 131) % 256);
    return rig.dir.write("bench.xtf", bytes);
}

bool isCommand(const std::string& text) {
    for (const char* start :
         {"config ", "ident\r\n", "sstformat\r\n", "format\r\n", "download ", ":d "})
        if (text.rfind(start, 0) == 0) return true;
    return false;
}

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

// A second-generation device answers blocks with a line and no prompt.
bool answerDone(const std::string& text, int generation) {
    if (answerComplete(text, generation)) return true;
    if (generation != 2 || text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        return false;
    return text.find("OK, ") != std::string::npos || text.find("Download ") != std::string::npos ||
           text.find("FILE DOWNLOAD SUCCESS") != std::string::npos;
}

// One bare run of the commands, then "exit" (not timed) to bring the device back to rest.
double bareSeconds(ToolRig& rig, const std::vector<std::string>& commands, int generation) {
    BarePtyClient client;
    if (!client.open(rig.dir.file("tty"))) throw std::runtime_error("bare client: no terminal");
    const auto start = Clock::now();
    for (const std::string& c : commands)
        if (!client.roundTripUntil(c,
                                   [&](const std::string& t) { return answerDone(t, generation); }))
            throw std::runtime_error("bare client: no answer to " + c.substr(0, 20));
    const double s = secondsSince(start);
    client.roundTrip("exit\r\n", generation);
    return s;
}

bool deviceBack(ToolRig& rig) {
    ++rig.resets;
    return rig.sim.waitForPaths(1 + rig.resets);
}

bool reconnect(ToolRig& rig) {
    rig.core->link().state().reconnectAfterReset = false;
    return rig.connectAndIdentify();
}

void download(benchmark::State& state, int generation) {
    ToolRigOptions options{generation, {}, {}, true};
    options.extraInit = "[FW]\r\nCopyV2=0\r\n";
    ToolRig rig(options);
    if (!rig.connectAndIdentify()) {
        state.SkipWithError("no device");
        return;
    }
    const std::string file = firmwareFile(rig, generation);
    std::vector<double> tools, bares;
    std::size_t blocks = 0;
    for (auto _ : state) {
        rig.pump([&] { return !rig.loop.isRunning(timer::kCommandPause); });
        const std::size_t from = rig.shell.shown.size();
        const auto start = Clock::now();
        // "Are you sure you want to upgrade the firmware?", then the version comparison.
        rig.shell.answers.insert(rig.shell.answers.end(), {Answer::Yes, Answer::Yes});
        if (!rig.core->session().startUpgrade(file, 1)) {
            state.SkipWithError("upgrade did not start");
            return;
        }
        const bool sent = rig.pump([&] { return rig.core->firmware().awaitingRestart(); }, 60000);
        const double s = secondsSince(start);
        if (!sent) {
            state.SkipWithError("download did not finish");
            return;
        }
        tools.push_back(s);
        state.SetIterationTime(s);
        const std::vector<std::string> commands = commandsSince(rig, from);
        blocks = commands.size();
        rig.pump([&] { return !rig.core->link().isPortOpen(); });
        // While the tool is away, the bare client sends the same commands: a pair of samples
        // under the same load of the machine.
        if (!deviceBack(rig)) {
            state.SkipWithError("device did not come back");
            return;
        }
        bares.push_back(bareSeconds(rig, commands, generation));
        if (!reconnect(rig)) {
            state.SkipWithError("device did not answer");
            return;
        }
        rig.pump([&] {
            const LinkState& ls = rig.core->link().state();
            return ls.job() == job::kNone && !ls.inConfigMode;
        });
    }
    rig.core->connection().disconnect();
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return sum / static_cast<double>(v.size());
    };
    const double tool = mean(tools), bare = mean(bares);
    const double toolBest = *std::min_element(tools.begin(), tools.end());
    const double bareBest = *std::min_element(bares.begin(), bares.end());
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["tool_ms"] = tool * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["ratio"] = tool / bare;
    state.counters["ratio_best"] = toolBest / bareBest;
}

BENCHMARK_CAPTURE(download, Generation1, 1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(download, Generation2, 2)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel::bench

BENCHMARK_MAIN();
