// Starting the platform on a display: the probe's px_init (every desktop
// function bound by name while it loads) against a plain program linked
// against GTK that calls gtk_init, and against the same program taking
// px_init's steps. One iteration is one process, started
// and awaited; the rig (Xvfb, openbox, a session bus) runs throughout.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

test_support::display_rig* rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

void bm_start(benchmark::State& state, std::vector<std::string> const& argv) {
    if (!rig()->error().empty()) {
        state.SkipWithError(rig()->error().c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto const begin = std::chrono::steady_clock::now();
        auto const result = test_support::run_child(argv, rig()->environment());
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        if (result.status != 0) {
            state.SkipWithError(("the program failed: " + result.err).c_str());
            return;
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
}

void bm_start_ours(benchmark::State& state) { bm_start(state, {PX_PROBE, "init"}); }
void bm_start_gtk(benchmark::State& state) { bm_start(state, {PLAIN_GTK_INIT}); }
void bm_start_linked(benchmark::State& state) { bm_start(state, {PLAIN_GTK_INIT, "same-steps"}); }

BENCHMARK(bm_start_ours)->Name("startup/ours")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_start_gtk)->Name("startup/gtk_init")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_start_linked)->Name("startup/linked_same_steps")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
