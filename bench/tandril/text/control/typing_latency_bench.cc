// Typing latency as the screen shows it: an XTEST key to the damage it
// causes, in the text control (text_host) against gvim and gedit, on a small
// C file and on a 47 MB Python file (the system's Python library, its
// top-level modules concatenated ten times). The harness times each of 200
// keys; medians and 90th percentiles are reported. A peer that is not
// installed is skipped.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/latency_files.h"

namespace {

using test_support::large_python_file;
using test_support::small_c_file;

std::string const keymap = CORVANE_SOURCE_DIR "/packages/Default/Default.corvane-keymap";

test_support::display_rig* typing_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

void bm_keys(benchmark::State& state, std::string const& file, std::vector<std::string> program) {
    if (file.empty()) {
        state.SkipWithError("the file to type into could not be made");
        return;
    }
    program.push_back(file);
    test_support::time_by_damage(state, typing_rig(), DAMAGE_TIMING, "keys", 200, program);
}

std::vector<std::string> ours() { return {TEXT_HOST, keymap}; }
std::vector<std::string> gvim() {
    return {"gvim", "-f", "-n", "-u", "NONE", "-U", "NONE", "-N", "-c", "set guicursor=a:blinkon0", "-c", "startinsert"};
}
std::vector<std::string> gedit() { return {"gedit", "--new-window", "-s"}; }

void bm_small_ours(benchmark::State& s) { bm_keys(s, small_c_file(), ours()); }
void bm_small_gvim(benchmark::State& s) { bm_keys(s, small_c_file(), gvim()); }
void bm_small_gedit(benchmark::State& s) { bm_keys(s, small_c_file(), gedit()); }
void bm_large_ours(benchmark::State& s) { bm_keys(s, large_python_file(), ours()); }
void bm_large_gvim(benchmark::State& s) { bm_keys(s, large_python_file(), gvim()); }
void bm_large_gedit(benchmark::State& s) { bm_keys(s, large_python_file(), gedit()); }

void registered(void (*body)(benchmark::State&), char const* name) {
    benchmark::RegisterBenchmark(name, body)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

int const registrations = [] {
    registered(bm_small_ours, "key_to_damage/small_c/ours");
    registered(bm_small_gvim, "key_to_damage/small_c/gvim");
    registered(bm_small_gedit, "key_to_damage/small_c/gedit");
    registered(bm_large_ours, "key_to_damage/python_47mb/ours");
    registered(bm_large_gvim, "key_to_damage/python_47mb/gvim");
    registered(bm_large_gedit, "key_to_damage/python_47mb/gedit");
    return 0;
}();

}  // namespace
