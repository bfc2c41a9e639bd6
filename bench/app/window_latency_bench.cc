// The program as the screen shows it, through the XDamage harness of
// bench/platform/window, against gvim, gedit and geany on the same files
// (cold start is bench/app/cold_start_bench.cc); each program has a fresh
// HOME of its own for all its runs:
//   - opening: process start to the window at rest with its text (the last
//     damage of at least 100 x 100 pixels before three seconds without one), on
//     the 47 MB file, against gvim and geany;
//   - typing: an XTEST key to the damage it causes, in the full window
//     with the file's folder open, 200 keys; the row of ours or gvim that
//     runs second shows ours divided by gvim's (median and 95th
//     percentile).
// Repetitions of every program are interleaved. A peer that is not
// installed is skipped.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/latency_files.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

test_support::display_rig* window_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

// The same fresh HOME for every run of one program.
std::string const& home_of(std::string const& name) {
    static std::map<std::string, std::unique_ptr<test_support::temporary_folder>> homes;
    std::unique_ptr<test_support::temporary_folder>& home = homes[name];
    if (!home) home = std::make_unique<test_support::temporary_folder>();
    return home->path();
}

std::vector<std::string> in_own_home(std::vector<std::string> const& program) {
    std::vector<std::string> argv{"env", "HOME=" + home_of(program[0])};
    argv.insert(argv.end(), program.begin(), program.end());
    return argv;
}

// In the foreground, as gvim -f: a plain start would hand its file to a
// detached copy of itself, which the harness could not stop, and a stopped
// copy's socket would slow the next start's search for a running one.
std::vector<std::string> ours() { return {CORVANE_TEXT, "--multiinstance"}; }
std::vector<std::string> gvim() { return {"gvim", "-f", "-n", "-u", "NONE", "-U", "NONE", "-N"}; }
std::vector<std::string> gedit() { return {"gedit", "--new-window", "-s"}; }
std::vector<std::string> geany() { return {"geany", "-i", "-s"}; }

bool usable(benchmark::State& state, std::string const& file, std::vector<std::string> const& program) {
    if (!window_rig()->error().empty()) {
        state.SkipWithError(window_rig()->error().c_str());
        return false;
    }
    if (file.empty()) {
        state.SkipWithError("the file to open could not be made");
        return false;
    }
    if (program[0].front() != '/' && test_support::find_program(program[0]).empty()) {
        state.SkipWithError((program[0] + " is not installed (make bench installs it)").c_str());
        return false;
    }
    return true;
}

// One start a repetition, timed by the harness until the window is at
// rest with its text.
void bm_settled(benchmark::State& state, std::string const& file, std::vector<std::string> program) {
    if (!usable(state, file, program)) return;
    program.push_back(file);
    std::vector<std::string> argv{DAMAGE_TIMING, "settled", "1"};
    for (std::string const& a : in_own_home(program)) argv.push_back(a);
    for (auto _ : state) {
        test_support::child_result const result = test_support::run_child(argv, window_rig()->environment());
        double ms = 0;
        if (result.status != 0 || !(std::istringstream(result.out) >> ms)) {
            state.SkipWithError((program[0] + " showed no window").c_str());
            return;
        }
        state.SetIterationTime(ms / 1e3);
    }
}

struct typing_figures {
    double median = 0;
    double p95 = 0;
};

// Keeps the typing figures of each file, ours and gvim's: whichever of the
// two runs second shows ours divided by gvim's.
void show_ratio_to_gvim(benchmark::State& state, std::string const& file, bool is_ours) {
    static std::map<std::string, typing_figures> ours_figures, gvim_figures;
    auto const median = state.counters.find("median_ms");
    auto const p95 = state.counters.find("p95_ms");
    if (median == state.counters.end() || p95 == state.counters.end()) return;
    (is_ours ? ours_figures : gvim_figures)[file] = {median->second, p95->second};
    auto const ours_found = ours_figures.find(file);
    auto const gvim_found = gvim_figures.find(file);
    if (ours_found == ours_figures.end() || gvim_found == gvim_figures.end()) return;
    state.counters["ours_over_gvim_median"] = ours_found->second.median / gvim_found->second.median;
    state.counters["ours_over_gvim_p95"] = ours_found->second.p95 / gvim_found->second.p95;
}

void bm_keys(benchmark::State& state, std::string const& file, std::vector<std::string> program) {
    if (!usable(state, file, program)) return;
    bool const is_ours = program[0] == CORVANE_TEXT;
    // Ours opens the file's folder beside it, as a project would.
    if (is_ours) program.push_back(file.substr(0, file.rfind('/')));
    bool const is_gvim = program[0] == "gvim";
    program.push_back(file);
    test_support::time_by_damage(state, window_rig(), DAMAGE_TIMING, "keys", 200, in_own_home(program));
    if (is_ours || is_gvim) show_ratio_to_gvim(state, file, is_ours);
}

// Each opening waits three seconds of quiet after the text.
void openings(benchmark::internal::Benchmark* b) {
    with_median_and_tail(b->UseManualTime()->Iterations(1), benchmark::kMillisecond, 10);
}

void typing(benchmark::internal::Benchmark* b) { b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond); }

struct peer {
    char const* name;
    std::vector<std::string> (*program)();
};
peer const typists[] = {{"ours", ours}, {"gvim", gvim}, {"gedit", gedit}};
peer const openers[] = {{"ours", ours}, {"gvim", gvim}, {"geany", geany}};

int const registrations = [] {
    for (peer const& p : openers) {
        auto program = p.program;
        benchmark::RegisterBenchmark(
            (std::string("open_to_text/python_47mb/") + p.name).c_str(),
            [program](benchmark::State& s) { bm_settled(s, test_support::large_python_file(), program()); })
            ->Apply(openings);
    }
    for (peer const& p : typists) {
        auto program = p.program;
        benchmark::RegisterBenchmark((std::string("key_to_damage/small_c/") + p.name).c_str(),
                                     [program](benchmark::State& s) { bm_keys(s, test_support::small_c_file(), program()); })
            ->Apply(typing);
        benchmark::RegisterBenchmark(
            (std::string("key_to_damage/python_47mb/") + p.name).c_str(),
            [program](benchmark::State& s) { bm_keys(s, test_support::large_python_file(), program()); })
            ->Apply(typing);
    }
    return 0;
}();

}  // namespace
