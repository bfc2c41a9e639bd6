// Native windows against a plain GTK program making the same window, both
// in processes of their own on the rig (Xvfb, openbox, a session bus):
// creating and showing a window until it is mapped, and an XTEST key press
// until the window's handler (ours: handle_event; GTK's: a key-press
// handler) runs. Each child times its own iterations; the medians and 90th
// percentiles of all of them are reported.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

test_support::display_rig* window_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

void bm_child(benchmark::State& state, char const* program, char const* mode, int per_run) {
    if (!window_rig()->error().empty()) {
        state.SkipWithError(window_rig()->error().c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto const result =
            test_support::run_child({program, mode, std::to_string(per_run)}, window_rig()->environment());
        if (result.status != 0) {
            state.SkipWithError(("the program failed: " + result.err).c_str());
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
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
}

void bm_map_ours(benchmark::State& state) { bm_child(state, WINDOW_TIMING_OURS, "map", 40); }
void bm_map_gtk(benchmark::State& state) { bm_child(state, WINDOW_TIMING_GTK, "map", 40); }
void bm_keys_ours(benchmark::State& state) { bm_child(state, WINDOW_TIMING_OURS, "keys", 300); }
void bm_keys_gtk(benchmark::State& state) { bm_child(state, WINDOW_TIMING_GTK, "keys", 300); }

BENCHMARK(bm_map_ours)->Name("window_mapped/ours")->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_map_gtk)->Name("window_mapped/gtk")->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_keys_ours)->Name("key_delivery/ours")->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_keys_gtk)->Name("key_delivery/gtk")->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
