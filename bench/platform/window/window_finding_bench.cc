// An internal drag's motion over the first of 50 real windows on the rig,
// which it finds after asking the other 49 (and its image window) for their
// place and workspace. The program times each motion itself; the median
// and the 90th percentile are reported, with nothing to compare against.

#include <benchmark/benchmark.h>

#include <memory>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"

namespace {

void bm_window_finding(benchmark::State& state) {
    static std::unique_ptr<test_support::display_rig> rig = std::make_unique<test_support::display_rig>();
    test_support::time_by_child_lines(state, rig.get(), {WINDOW_FINDING, "500"});
}

BENCHMARK(bm_window_finding)
    ->Name("drag_motion_finding_a_window_among_50")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
