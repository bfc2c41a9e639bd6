// Many tabs at once, as the screen shows it, through the harness of
// bench/platform/window:
//   opening: each program starts on the same 200 small C files, timed from
//     its start to the last redraw before its window is at rest ("settled");
//   the next tab: each starts on the same 1,000, and once its window is at
//     rest the "chord" mode presses the program's key for the next tab
//     (ctrl+page down; gedit's ctrl+alt+page down) and times the press to
//     the last redraw before the window is at rest again;
//   closing: each starts on the same 500 and the chord is ctrl+shift+w
//     (gedit's and geany's "close all"; ours is bound to "close_all" in its
//     user keymap).
// Each program has a fresh HOME of its own; a round starts every program
// once, each round in a turned order, so all meet the same moments of a
// shared machine. Each program's median and tail (95th, 99th percentiles)
// are reported with ours divided by each peer's. A peer that is not
// installed is left out.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/app/turned_rounds.h"
#include "tests/support/child_process.h"
#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

int const rounds = 10;

test_support::display_rig* tabs_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

// `count` files, each a few dozen lines of its own.
std::vector<std::string> write_files(std::string const& folder, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        std::string const path = folder + "/file_" + std::to_string(i) + ".c";
        std::ofstream out(path);
        out << "#include <stdio.h>\n\n";
        for (int f = 0; f < 8; ++f)
            out << "int function_" << i << "_" << f << "(int x) {\n    return x * " << f << " + " << i << ";\n}\n\n";
        paths.push_back(path);
    }
    return paths;
}

// Ours in the foreground (a plain start hands its files to a detached copy
// the harness could not stop), with the chord bound to "close_all".
contender ours() {
    contender c("ours", {CORVANE_TEXT, "--multiinstance"});
    std::string const user = c.home->path() + "/.config/corvane-text/Packages/User";
    test_support::run_child({"mkdir", "-p", user}, {});
    std::ofstream(user + "/Default.corvane-keymap") << "[{\"keys\": [\"ctrl+shift+w\"], \"command\": \"close_all\"}]\n";
    return c;
}

std::vector<contender> contenders() {
    std::vector<contender> all;
    all.push_back(ours());
    for (auto& [name, program] : std::vector<std::pair<char const*, std::vector<std::string>>>{
             {"gedit", {"gedit", "--new-window", "-s"}}, {"geany", {"geany", "-i", "-s"}}})
        if (!test_support::find_program(program[0]).empty()) all.emplace_back(name, program);
    return all;
}

// The milliseconds from the start to the window at rest with its files
// open, or a negative number.
double time_opening(contender const& c, std::vector<std::string> const& files) {
    std::vector<std::string> argv{DAMAGE_TIMING, "settled", "1", "env", "HOME=" + c.home->path()};
    argv.insert(argv.end(), c.program.begin(), c.program.end());
    argv.insert(argv.end(), files.begin(), files.end());
    return test_support::first_child_line(argv, tabs_rig()->environment());
}

// The milliseconds from the chord to the window at rest, or a negative
// number.
double time_chord(contender const& c, std::vector<std::string> const& files, std::string const& chord) {
    std::vector<std::string> argv{DAMAGE_TIMING, "chord", "1", chord, "env", "HOME=" + c.home->path()};
    argv.insert(argv.end(), c.program.begin(), c.program.end());
    argv.insert(argv.end(), files.begin(), files.end());
    return test_support::first_child_line(argv, tabs_rig()->environment());
}

double time_next_tab(contender const& c, std::vector<std::string> const& files) {
    return time_chord(c, files, c.name == "gedit" ? "ctrl+alt+Next" : "ctrl+Next");
}

double time_close_all(contender const& c, std::vector<std::string> const& files) {
    return time_chord(c, files, "ctrl+shift+w");
}

// `time_one(c, files)` over `count` files in turned rounds.
template <typename timer>
void bm_tabs(benchmark::State& state, int count, timer time_one, char const* failure) {
    if (!tabs_rig()->error().empty()) return state.SkipWithError(tabs_rig()->error().c_str());
    test_support::temporary_folder folder;
    std::vector<std::string> const files = write_files(folder.path(), count);
    std::vector<contender> all = contenders();
    for (auto _ : state) {
        std::string const failed =
            time_in_turned_rounds(all, rounds, [&](contender const& c) { return time_one(c, files); });
        if (!failed.empty()) return state.SkipWithError((failed + failure).c_str());
    }
    report_against_ours(state, all, {{"median", 50}, {"p95", 95}, {"p99", 99}});
}

void bm_open_200(benchmark::State& state) { bm_tabs(state, 200, time_opening, " showed no window at rest"); }
void bm_next_tab(benchmark::State& state) { bm_tabs(state, 1000, time_next_tab, " did not redraw after the key"); }
void bm_close_all(benchmark::State& state) { bm_tabs(state, 500, time_close_all, " did not redraw after the chord"); }

BENCHMARK(bm_open_200)->Name("open_to_last_tab_painted/200_files")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_next_tab)->Name("next_tab_to_redrawn/1000_tabs")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_close_all)->Name("close_all_to_redrawn/500_clean_tabs")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
