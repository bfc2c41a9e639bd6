// What reaches the screen, on the rig, against other editors: process start
// to the window's first damage (ours, mousepad and gedit opening an empty
// window), and an XTEST key to the damage it causes (ours against gvim
// typing one character), and an XTEST pointer motion during a tab drag to
// the damage it causes (our strip of 50 tabs against GTK's notebook of 50
// reorderable tabs, both in a popup at the screen's corner, pressed on
// their first tab). The harness times every measurement; medians and 90th
// percentiles are reported. A peer that is not installed is skipped.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"

namespace {

test_support::display_rig* damage_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

void bm_damage(benchmark::State& state, char const* mode, int count, std::vector<std::string> program) {
    test_support::time_by_damage(state, damage_rig(), DAMAGE_TIMING, mode, count, program);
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

void bm_tab_drag(benchmark::State& s, char const* program) {
    test_support::time_by_damage(s, damage_rig(), DAMAGE_TIMING, "drag", 200, {program}, {"30", "12"});
}
void bm_tab_drag_ours(benchmark::State& s) { bm_tab_drag(s, TAB_DRAG_WINDOW); }
void bm_tab_drag_gtk(benchmark::State& s) { bm_tab_drag(s, GTK_NOTEBOOK_DRAG); }

BENCHMARK(bm_start_ours)->Name("first_damage/ours")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_start_mousepad)
    ->Name("first_damage/mousepad")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bm_start_gedit)->Name("first_damage/gedit")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_keys_ours)->Name("key_to_damage/ours")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_keys_gvim)->Name("key_to_damage/gvim")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK(bm_tab_drag_ours)
    ->Name("tab_drag_motion_to_damage/ours")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bm_tab_drag_gtk)
    ->Name("tab_drag_motion_to_damage/gtk_notebook")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
