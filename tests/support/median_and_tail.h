#pragma once
// Benchmark repetitions reported only as their median and 90th percentile.
// Kept with the test helpers so that the benchmarks of every folder may
// include it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline double percentile_90(std::vector<double> const& v) {
    std::vector<double> sorted(v);
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, sorted.size() * 9 / 10)];
}

inline benchmark::internal::Benchmark* with_median_and_tail(benchmark::internal::Benchmark* b,
                                                            benchmark::TimeUnit unit, int repetitions) {
    return b->Repetitions(repetitions)->ReportAggregatesOnly(true)->ComputeStatistics("p90", percentile_90)->Unit(unit);
}
