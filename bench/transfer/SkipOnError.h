#pragma once
// A benchmark whose rig fails (no simulator, a dialogue that does not end) is reported as
// skipped with the reason instead of ending the whole run.
#include <benchmark/benchmark.h>

#include <exception>

namespace ostrel::bench {

template <typename Body>
void guarded(benchmark::State& state, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

}  // namespace ostrel::bench
