#pragma once
// Benchmark repetitions reported only as their median and 90th percentile,
// and a main that runs them interleaved. Kept with the test helpers so that
// the benchmarks of every folder may include it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The value `percent` of the way up the sorted values (the largest for a
// percentile past the last).
inline double at_percent(std::vector<double> sorted, std::size_t percent) {
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)];
}

inline double percentile_90(std::vector<double> const& v) { return at_percent(v, 90); }

inline benchmark::internal::Benchmark* with_median_and_tail(benchmark::internal::Benchmark* b,
                                                            benchmark::TimeUnit unit, int repetitions) {
    return b->Repetitions(repetitions)->ReportAggregatesOnly(true)->ComputeStatistics("p90", percentile_90)->Unit(unit);
}

// Seconds of runs timed one by one, as the counters "median_ms" and
// "p90_ms".
inline void report_median_and_tail(benchmark::State& state, std::vector<double> seconds) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
    state.counters["p90_ms"] = seconds[seconds.size() * 9 / 10] * 1e3;
}

// A peer's runs timed elsewhere (in a Python process, say), one for each
// repetition in turn; *next carries on across repetitions.
inline void replay_peer_seconds(benchmark::State& state, std::vector<double> const& seconds, std::size_t* next) {
    if (seconds.empty()) {
        state.SkipWithError("the peer did not run");
        return;
    }
    for (auto _ : state) state.SetIterationTime(seconds[(*next)++ % seconds.size()]);
}

// The body of a benchmark program's main: the repetitions of all its
// benchmarks run in random order, so that ours and a peer's meet the same
// moments of a shared, noisy machine. A flag on the command line still
// decides.
inline int run_benchmarks_interleaved(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
