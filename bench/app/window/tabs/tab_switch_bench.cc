// Selecting the next of 1,000 tabs as the screen shows it: an XTEST key to
// the damage it causes, in a window of our tab strip against a scrollable
// GtkNotebook of 1,000 labelled pages. The harness times each of 200 keys;
// medians and 90th percentiles are reported.

#include <benchmark/benchmark.h>

#include <memory>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"

namespace {

test_support::display_rig* switching_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

void bm_next_tab_ours(benchmark::State& s) {
    test_support::time_by_damage(s, switching_rig(), DAMAGE_TIMING, "keys", 200, {STRIP_WINDOW});
}
void bm_next_tab_gtk_notebook(benchmark::State& s) {
    test_support::time_by_damage(s, switching_rig(), DAMAGE_TIMING, "keys", 200, {GTK_NOTEBOOK_WINDOW});
}

BENCHMARK(bm_next_tab_ours)->Name("next_tab_key_to_damage/ours")->Iterations(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(bm_next_tab_gtk_notebook)
    ->Name("next_tab_key_to_damage/gtk_notebook")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
