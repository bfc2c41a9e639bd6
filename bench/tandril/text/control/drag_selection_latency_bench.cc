// Selecting with the pointer as the screen shows it: a drag through a
// 1,000-line file, each step an XTEST motion of 20 pixels down or up to the
// repaint of the row it selects or gives back, in the text control
// (text_host, in its scroll area) against gedit and gvim. The harness times
// 200 motions; medians and tails are reported. A peer that is not installed
// is skipped.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/latency_files.h"

namespace {

std::string const keymap = CORVANE_SOURCE_DIR "/packages/Default/Default.corvane-keymap";

test_support::display_rig* selecting_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

std::vector<std::string> ours() { return {TEXT_HOST, keymap}; }
std::vector<std::string> gedit() { return {"gedit", "--new-window", "-s"}; }
std::vector<std::string> gvim() { return {"gvim", "-f", "-n", "-u", "NONE", "-U", "NONE", "-N"}; }

// The window manager centres each window on the 1280 x 1024 screen: the
// press and the ten rows below it lie in every program's text, right of
// its gutter.
std::vector<std::string> const press_point{"560", "380"};

void bm_select(benchmark::State& state, std::vector<std::string> program) {
    std::string const file = test_support::c_lines_file(1000);
    if (file.empty()) {
        state.SkipWithError("the file to select in could not be made");
        return;
    }
    program.push_back(file);
    test_support::time_by_damage(state, selecting_rig(), DAMAGE_TIMING, "select", 200, program, press_point);
}

int const registrations = [] {
    for (auto const& [name, program] : {std::pair{"ours", &ours}, std::pair{"gedit", &gedit}, std::pair{"gvim", &gvim}}) {
        std::string const full = std::string("drag_select_to_damage/") + name + "/1000_lines";
        benchmark::RegisterBenchmark(full.c_str(), [program = program](benchmark::State& s) { bm_select(s, program()); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}  // namespace
