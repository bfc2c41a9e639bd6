// A window manager's resize of an editor window showing four groups in a
// 2 x 2 grid, one file each, timed by the XDamage harness (its "resize"
// mode: the request `wmctrl -e` sends, to the damage covering the whole
// window at its new size), against gedit with the same four files in its
// tabs. 40 resizes a run, in turn growing and shrinking, three runs of each
// interleaved. Prints each one's median and tails and ours divided by
// gedit's (the goal: at most 1).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int resizes = 40;
constexpr int runs = 3;

// The harness's milliseconds for one run, appended; false when it failed.
bool time_run(test_support::display_rig& rig, std::vector<std::string> const& program, std::vector<double>* out) {
    std::vector<std::string> argv{DAMAGE_TIMING, "resize", std::to_string(resizes)};
    argv.insert(argv.end(), program.begin(), program.end());
    return test_support::append_child_lines(rig, argv, out) == 0;
}

std::string write_source(std::string const& path, int seed) {
    std::ofstream out(path);
    for (int line = 0; line < 400; ++line)
        out << "static int value_" << seed << "_" << line << "(int x) { return x * " << line << " + " << seed
            << "; }  // " << std::string(size_t(line % 60), '=') << "\n";
    return path;
}

// A saved session of one window: a 2 x 2 layout, a file in each group.
std::string four_group_session(std::vector<std::string> const& files) {
    std::string buffers, groups;
    for (size_t i = 0; i < files.size(); ++i) {
        buffers += std::string(i ? ", " : "") + "{\"file\": \"" + files[i] + "\"}";
        groups += std::string(i ? ", " : "") + "{\"sheets\": [{\"buffer\": " + std::to_string(i) +
                  ", \"type\": \"text\", \"selected\": true, \"stack_index\": 0}]}";
    }
    return "{\"windows\": [{\"buffers\": [" + buffers + "], \"groups\": [" + groups +
           "], \"layout\": {\"cols\": [0.0, 0.5, 1.0], \"rows\": [0.0, 0.5, 1.0], "
           "\"cells\": [[0, 0, 1, 1], [1, 0, 2, 1], [0, 1, 1, 2], [1, 1, 2, 2]]}}]}";
}

void bm_resize_four_groups(benchmark::State& state) {
    test_support::display_rig rig;
    if (!rig.error().empty()) return state.SkipWithError(rig.error().c_str());
    test_support::temporary_folder files, our_home, gedit_home;
    std::vector<std::string> sources;
    for (int i = 0; i < 4; ++i) sources.push_back(write_source(files.path() + "/group" + std::to_string(i) + ".c", i));
    std::string const state_folder = our_home.path() + "/.config/corvane-text/Local";
    test_support::run_child({"mkdir", "-p", state_folder}, {});
    std::string const session = four_group_session(sources);
    std::vector<std::string> const ours{"env", "HOME=" + our_home.path(), CORVANE_TEXT, "--multiinstance"};
    std::vector<std::string> gedit{"env", "HOME=" + gedit_home.path(), "gedit", "--new-window", "-s"};
    gedit.insert(gedit.end(), sources.begin(), sources.end());
    bool const with_gedit = !test_support::find_program("gedit").empty();
    std::vector<double> mine, peer;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            // The harness ends each start, which may save a session of its
            // own: every start restores the same one.
            std::ofstream(state_folder + "/Session.corvane_session") << session;
            std::remove((state_folder + "/Auto Save Session.corvane_session").c_str());
            if (!time_run(rig, ours, &mine)) return state.SkipWithError("our window was not redrawn whole");
            if (with_gedit && !time_run(rig, gedit, &peer)) return state.SkipWithError("gedit was not redrawn whole");
        }
    }
    for (auto [name, ms] : {std::pair{"ours", &mine}, std::pair{"gedit", &peer}}) {
        if (ms->empty()) continue;
        state.counters[std::string(name) + "_median_ms"] = at_percent(*ms, 50);
        state.counters[std::string(name) + "_p95_ms"] = at_percent(*ms, 95);
        state.counters[std::string(name) + "_p99_ms"] = at_percent(*ms, 99);
    }
    if (peer.empty()) return;
    for (auto [name, percent] : {std::pair{"median", 50}, std::pair{"p95", 95}, std::pair{"p99", 99}})
        state.counters[std::string("ours_over_gedit_") + name] = at_percent(mine, size_t(percent)) /
                                                                 at_percent(peer, size_t(percent));
}
BENCHMARK(bm_resize_four_groups)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
