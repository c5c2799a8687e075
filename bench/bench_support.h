// Timing a piece of work against its baseline, interleaved in one benchmark loop.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Runs baseline and work once per iteration, alternately, and reports both means and their ratio. The
// benchmark's own time is the work's (manual time).
template <typename Baseline, typename Work>
void measureAgainst(benchmark::State& state, Baseline&& baseline, Work&& work) {
    using Clock = std::chrono::steady_clock;
    double baselineSeconds = 0;
    double workSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        baseline();
        const auto middle = Clock::now();
        work();
        const auto end = Clock::now();
        baselineSeconds += std::chrono::duration<double>(middle - start).count();
        const double seconds = std::chrono::duration<double>(end - middle).count();
        workSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["floor_us"] = baselineSeconds / n * 1e6;
    state.counters["work_us"] = workSeconds / n * 1e6;
    state.counters["ratio"] = baselineSeconds > 0 ? workSeconds / baselineSeconds : 0;
}
