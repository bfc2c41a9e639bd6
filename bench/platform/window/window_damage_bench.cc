// What reaches the screen, on the rig, against other editors: process start
// to the window's first damage (ours, mousepad and gedit opening an empty
// window), and an XTEST key to the damage it causes (ours against gvim
// typing one character). The harness times every measurement; medians and
// 90th percentiles are reported. A peer that is not installed is skipped.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

test_support::display_rig* damage_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

void bm_damage(benchmark::State& state, char const* mode, int count, std::vector<std::string> program) {
    if (!damage_rig()->error().empty()) {
        state.SkipWithError(damage_rig()->error().c_str());
        return;
    }
    if (program[0].front() != '/' && test_support::find_program(program[0]).empty()) {
        state.SkipWithError((program[0] + " is not installed").c_str());
        return;
    }
    std::vector<std::string> argv{DAMAGE_TIMING, mode, std::to_string(count)};
    argv.insert(argv.end(), program.begin(), program.end());
    std::vector<double> times;
    for (auto _ : state) {
        auto const result = test_support::run_child(argv, damage_rig()->environment());
        if (result.status != 0) {
            state.SkipWithError(("the harness failed with " + std::to_string(result.status)).c_str());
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

void bm_start_ours(benchmark::State& s) { bm_damage(s, "start", 10, {TYPING_WINDOW}); }
void bm_start_mousepad(benchmark::State& s) { bm_damage(s, "start", 10, {"mousepad", "--disable-server"}); }
void bm_start_gedit(benchmark::State& s) { bm_damage(s, "start", 10, {"gedit", "--new-window", "-s"}); }
void bm_keys_ours(benchmark::State& s) { bm_damage(s, "keys", 200, {TYPING_WINDOW}); }
void bm_keys_gvim(benchmark::State& s) {
    bm_damage(
        s, "keys", 200,
        {"gvim", "-f", "-n", "-u", "NONE", "-U", "NONE", "-N", "-c", "set guicursor=a:blinkon0", "-c", "startinsert"});
}

BENCHMARK(bm_start_ours)->Name("first_damage/ours")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_start_mousepad)
    ->Name("first_damage/mousepad")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bm_start_gedit)->Name("first_damage/gedit")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_keys_ours)->Name("key_to_damage/ours")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_keys_gvim)->Name("key_to_damage/gvim")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
