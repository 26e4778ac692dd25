// A status request through the tool's cloud session to ostrel-relaysim on loopback ("[:ID][?]"
// out, the status frame back, deciphered, split into tokens and parsed into the live status
// record, the request's result), against the bare limit: a minimal client (BareRelayClient)
// on its own connection to the same relay that sends the same frame with the same kind of key
// and waits for the same answer. The iteration time is the tool's; the counters give the
// medians of both and their ratio.
//
// Tool and bare samples alternate, one each per iteration, so both see the same load of the
// machine. The tool runs as the CLI runs it: the real ToolCore on a real-time LoopScheduler.
#include "BareRelayClient.h"
#include "CloudRig.h"

#include "cloud/Keys.h"
#include "cloud/session/CloudJobs.h"
#include "core/SettingsKeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace ostrel::bench {
namespace {

using test::CloudRig;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void BM_CloudStatusRoundTrip(benchmark::State& state) {
    // The ipdebug log is off, as shipped.
    CloudRig rig({{"--device", std::string(CloudRig::kCode)}, {}, false});
    const JobResult* connected = rig.connect();
    Session& session = rig.core->session();
    if (!connected || !connected->succeeded() ||
        !rig.pump([&] { return session.cloudIdentified(); })) {
        state.SkipWithError("the tool did not connect through ostrel-relaysim");
        return;
    }
    DefaultRelayKeys keys;
    loadDefaultRelayKeys(rig.core->settings(), keys);
    BareRelayClient bare(rig.relay.port(), keys.hubx, rig.core->cloud().deviceCode().sessionId);
    if (!bare.logIn("6817")) {
        state.SkipWithError("the bare client did not log in");
        return;
    }
    std::vector<double> toolUs, bareUs;
    for (auto _ : state) {
        const std::size_t before = rig.count(cloud_job::kStatus);
        const auto start = Clock::now();
        session.requestStatus();
        const bool answered = rig.pump([&] { return rig.count(cloud_job::kStatus) > before; });
        const auto toolEnd = Clock::now();
        if (!answered || !rig.resultOf(cloud_job::kStatus)->succeeded()) {
            state.SkipWithError("no status through the tool");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(toolEnd - start).count());
        toolUs.push_back(microseconds(toolEnd - start));

        const auto bareStart = Clock::now();
        if (!bare.statusRoundTrip()) {
            state.SkipWithError("no status through the bare client");
            return;
        }
        bareUs.push_back(microseconds(Clock::now() - bareStart));
        // The results would grow with every sample.
        session.clearResults();
        rig.shell.results.clear();
        rig.shell.reports.clear();
        rig.shell.calls.clear();
    }
    const double tool = median(toolUs);
    const double bareMedian = median(bareUs);
    state.counters["tool_us"] = tool;
    state.counters["bare_us"] = bareMedian;
    state.counters["ratio"] = bareMedian > 0 ? tool / bareMedian : 0;
}

BENCHMARK(BM_CloudStatusRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
}  // namespace ostrel::bench

BENCHMARK_MAIN();
