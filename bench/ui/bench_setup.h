#pragma once
// What the toolkit benchmarks share: the display GTK starts on, and the
// median and 90th percentile of fifteen repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/ui/gtk_tree_peer.h"
#include "tests/support/display_rig.h"

inline test_support::display_rig* rig() {
    static auto* started = [] {
        auto* r = new test_support::display_rig;
        if (r->error().empty()) r->apply_to_this_process();
        return r;
    }();
    return started;
}

inline bool gtk_ready() {
    static bool const ready = rig()->error().empty() && gtk_peer_init();
    return ready;
}

inline double percentile_90(std::vector<double> const& v) {
    std::vector<double> sorted(v);
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, sorted.size() * 9 / 10)];
}

inline void with_median_and_tail(benchmark::internal::Benchmark* b) {
    b->Repetitions(15)->ReportAggregatesOnly(true)->ComputeStatistics("p90", percentile_90)->Unit(benchmark::kMicrosecond);
}
