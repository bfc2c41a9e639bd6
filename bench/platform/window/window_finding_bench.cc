// An internal drag's motion over the first of 50 real windows on the rig,
// which it finds after asking the other 49 (and its image window) for their
// place and workspace. The program times each motion itself; the median
// and the 90th percentile are reported, with nothing to compare against.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

void bm_window_finding(benchmark::State& state) {
    static std::unique_ptr<test_support::display_rig> rig = std::make_unique<test_support::display_rig>();
    if (!rig->error().empty()) {
        state.SkipWithError(rig->error().c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto const result = test_support::run_child({WINDOW_FINDING, "500"}, rig->environment());
        if (result.status != 0) {
            state.SkipWithError(("the program failed with " + std::to_string(result.status)).c_str());
            return;
        }
        std::istringstream lines(result.out);
        for (double ms = 0; lines >> ms;) times.push_back(ms);
    }
    if (times.empty()) {
        state.SkipWithError("no timings");
        return;
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
}

BENCHMARK(bm_window_finding)
    ->Name("drag_motion_finding_a_window_among_50")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
