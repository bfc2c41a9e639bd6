// Cold start: process start to the first damage of at least 100 x 100
// pixels inside the program's own window (the "painted" mode of the harness
// of bench/platform/window: what the window manager's frame or another
// window draws does not count), and to that window's MapNotify (the
// "mapped" mode), ours against gvim, gedit and mousepad, on a small C file
// and on a 47 MB Python file.
// Each program has a fresh HOME of its own for all its runs. A round starts
// every program once, each round in a turned order, so all meet the same
// moments of a shared machine. Each program's median and tail (90th, 95th,
// 99th percentiles) are reported with ours divided by each peer's; on the
// 47 MB file ours on the small file runs in the same rounds, and the large
// file's time divided by the small one's is shown too. A peer that is not
// installed is left out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/app/turned_rounds.h"
#include "tests/support/child_process.h"
#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/latency_files.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

int const rounds = 20;

test_support::display_rig* start_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

// In the foreground, as gvim -f: a plain start would hand its file to a
// detached copy of itself, which the harness could not stop.
std::vector<std::string> const ours = {CORVANE_TEXT, "--multiinstance"};

// Ours on the file, and every installed peer.
std::vector<contender> contenders_for(std::string const& file) {
    std::vector<contender> all;
    all.emplace_back("ours", ours, file);
    for (auto& [name, program] : std::vector<std::pair<char const*, std::vector<std::string>>>{
             {"gvim", {"gvim", "-f", "-n", "-u", "NONE", "-U", "NONE", "-N"}},
             {"gedit", {"gedit", "--new-window", "-s"}},
             {"mousepad", {"mousepad"}}})
        if (!test_support::find_program(program[0]).empty()) all.emplace_back(name, program, file);
    return all;
}

// The milliseconds to what the harness waits for in `mode`, or a negative
// number.
double time_start(char const* mode, contender const& c) {
    std::vector<std::string> argv{DAMAGE_TIMING, mode, "1", "env", "HOME=" + c.home->path()};
    argv.insert(argv.end(), c.program.begin(), c.program.end());
    argv.push_back(c.file);
    return test_support::first_child_line(argv, start_rig()->environment());
}

void bm_cold_start(benchmark::State& state, char const* mode, std::string const& (*made)(), bool beside_small) {
    if (!start_rig()->error().empty()) return state.SkipWithError(start_rig()->error().c_str());
    std::string const& file = made();
    std::string const& small = test_support::small_c_file();
    if (file.empty() || small.empty()) return state.SkipWithError("the file to open could not be made");
    std::vector<contender> all = contenders_for(file);
    if (beside_small) all.emplace_back("ours_small", ours, small);
    for (auto _ : state) {
        std::string const failed =
            time_in_turned_rounds(all, rounds, [mode](contender const& c) { return time_start(mode, c); });
        if (!failed.empty()) return state.SkipWithError((failed + " showed no window").c_str());
    }
    report_against_ours(state, all, {{"median", 50}, {"p90", 90}, {"p95", 95}, {"p99", 99}});
}

BENCHMARK_CAPTURE(bm_cold_start, painted_small_c, "painted", &test_support::small_c_file, false)
    ->Name("cold_start_to_damage/small_c")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_cold_start, painted_python_47mb, "painted", &test_support::large_python_file, true)
    ->Name("cold_start_to_damage/python_47mb")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_cold_start, mapped_small_c, "mapped", &test_support::small_c_file, false)
    ->Name("cold_start_to_map/small_c")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_cold_start, mapped_python_47mb, "mapped", &test_support::large_python_file, true)
    ->Name("cold_start_to_map/python_47mb")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
