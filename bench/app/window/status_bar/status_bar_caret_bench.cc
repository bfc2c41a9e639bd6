// Arrow-key caret moves timed from the XTEST key to the damage it causes
// (bench/platform/window's harness), 100 moves a run, three runs interleaved:
// an editor window with the status bar and its elements shown, the same
// window with the status bar hidden, and gedit on the same file. Prints
// each one's median and tail and ours with the status bar divided by the
// other two (the goals: at most 1.1 and 1).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int moves = 100;
constexpr int runs = 3;

// The milliseconds of one run of the harness, appended; false when it failed.
bool time_run(test_support::display_rig& rig, std::vector<std::string> const& program, std::vector<double>* out) {
    std::vector<std::string> argv{DAMAGE_TIMING, "arrows", std::to_string(moves)};
    argv.insert(argv.end(), program.begin(), program.end());
    return test_support::append_child_lines(rig, argv, out) == 0;
}

void bm_caret_moves_with_the_status_bar(benchmark::State& state) {
    test_support::display_rig rig;
    if (!rig.error().empty()) return state.SkipWithError(rig.error().c_str());
    test_support::temporary_folder folder;
    std::string const file = folder.path() + "/moves.c";
    {
        std::ofstream text(file);
        for (int line = 0; line < 40; ++line) text << "int value_" << line << " = " << std::string(400, '1') << ";\n";
    }
    std::string const packages = CORVANE_SOURCE_DIR "/packages";
    std::vector<std::string> const shown{WINDOW_HOST, packages, file};
    std::vector<std::string> const hidden{WINDOW_HOST, packages, "--no-status-bar", file};
    bool const with_gedit = !test_support::find_program("gedit").empty();
    std::vector<std::string> const gedit{"env", "HOME=" + folder.path(), "gedit", "--new-window", "-s", file};
    std::vector<double> ours, bare, peer;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            if (!time_run(rig, shown, &ours) || !time_run(rig, hidden, &bare))
                return state.SkipWithError("the window showed no moves");
            if (with_gedit && !time_run(rig, gedit, &peer)) return state.SkipWithError("gedit showed no moves");
        }
    }
    if (ours.empty() || bare.empty()) return state.SkipWithError("the harness printed no moves");
    for (auto [name, ms] : {std::pair{"status_bar", &ours}, std::pair{"no_status_bar", &bare}, std::pair{"gedit", &peer}}) {
        if (ms->empty()) continue;
        state.counters[std::string(name) + "_median_ms"] = at_percent(*ms, 50);
        state.counters[std::string(name) + "_p95_ms"] = at_percent(*ms, 95);
        state.counters[std::string(name) + "_p99_ms"] = at_percent(*ms, 99);
    }
    state.counters["shown_over_hidden_median"] = at_percent(ours, 50) / at_percent(bare, 50);
    state.counters["shown_over_hidden_p95"] = at_percent(ours, 95) / at_percent(bare, 95);
    if (!peer.empty()) {
        state.counters["ours_over_gedit_median"] = at_percent(ours, 50) / at_percent(peer, 50);
        state.counters["ours_over_gedit_p95"] = at_percent(ours, 95) / at_percent(peer, 95);
    }
}
BENCHMARK(bm_caret_moves_with_the_status_bar)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
