// Starts timed to what reaches the screen, through the XDamage harness of
// bench/platform/window (the first damage of at least 100 x 100 pixels):
//   - hand-over to drawn: a second start naming a new file, from exec to the
//     running instance's window redrawn with the file's sheet, against
//     gvim's --remote to a running gvim server;
//   - session start: a start that restores a saved session of 20 sheets
//     (one of them the 47 MB Python file) to its window drawn, against an
//     empty start of ours.
// The two runs of a round alternate, so both meet the same moments of a
// shared machine; each benchmark reports both figures and ours divided by
// the other (median, 95th and 99th percentiles).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/damage_timings.h"
#include "tests/support/desktop_actions.h"
#include "tests/support/display_rig.h"
#include "tests/support/latency_files.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

int const rounds = 20;

test_support::display_rig* drawn_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

// The harness's milliseconds for one start of the program, or a negative
// number when nothing was drawn.
double time_to_damage(std::vector<std::string> const& program, std::vector<std::string> const& environment) {
    std::vector<std::string> argv{DAMAGE_TIMING, "start", "1"};
    argv.insert(argv.end(), program.begin(), program.end());
    return test_support::first_child_line(argv, environment);
}

void report(benchmark::State& state, std::vector<double> const& ours, std::vector<double> const& other,
            char const* other_name) {
    for (auto const& [name, percent] : {std::pair<char const*, size_t>{"median", 50}, {"p95", 95}, {"p99", 99}}) {
        double const mine = at_percent(ours, percent);
        double const theirs = at_percent(other, percent);
        state.counters[std::string("ours_") + name + "_ms"] = mine;
        state.counters[std::string(other_name) + "_" + name + "_ms"] = theirs;
        state.counters[std::string("ours_over_") + other_name + "_" + name] = mine / theirs;
    }
}

std::string write_text(std::string const& path, int lines) {
    std::ofstream out(path);
    for (int i = 0; i < lines; ++i) out << "line " << i << " of " << path << "\n";
    return path;
}

bool usable(benchmark::State& state) {
    if (!drawn_rig()->error().empty()) {
        state.SkipWithError(drawn_rig()->error().c_str());
        return false;
    }
    return true;
}

void bm_handover_to_drawn(benchmark::State& state) {
    if (!usable(state)) return;
    std::string const gvim = test_support::find_program("gvim");
    if (gvim.empty()) return state.SkipWithError("gvim is not installed (make bench installs vim-gtk3)");
    test_support::temporary_folder files;
    std::vector<std::string> const environment = drawn_rig()->environment();
    test_support::desktop_actions desktop(*drawn_rig());
    int const windows_before = desktop.window_count();
    std::string const first = write_text(files.path() + "/first.txt", 50);
    test_support::child_process instance({CORVANE_TEXT, "--detached", first}, environment);
    // Below ours, so neither hides the other's redraw.
    test_support::child_process server({gvim, "-f", "-u", "NONE", "-U", "NONE", "-N", "-geometry", "80x20+0+660",
                                        "--servername", "DRAWN", first},
                                       environment);
    // Both windows are up before the first round.
    for (int waited = 0; desktop.window_count() < windows_before + 2 && waited < 30000; waited += 50)
        usleep(50000);
    if (desktop.window_count() < windows_before + 2) return state.SkipWithError("the two windows did not show");

    std::vector<double> ours, theirs;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // A new file each run, so each opens a sheet or buffer.
            std::string const mine = write_text(files.path() + "/ours-" + std::to_string(round) + ".txt", 50);
            std::string const peer = write_text(files.path() + "/gvim-" + std::to_string(round) + ".txt", 50);
            double const a = time_to_damage({CORVANE_TEXT, mine}, environment);
            double const b = time_to_damage({gvim, "-u", "NONE", "--servername", "DRAWN", "--remote", peer}, environment);
            if (a < 0 || b < 0) return state.SkipWithError(a < 0 ? "our window was not redrawn" : "gvim was not redrawn");
            ours.push_back(a);
            theirs.push_back(b);
        }
    }
    report(state, ours, theirs, "gvim_remote");
    test_support::run_child({CORVANE_TEXT, "--command", "exit"}, environment);
    instance.finish(30000);
    test_support::run_child({gvim, "--servername", "DRAWN", "--remote-send", "<C-\\><C-N>:qa!<CR>"}, environment);
    server.finish(30000);
}

// A saved session of 20 sheets in one group, the 47 MB file in the middle
// and the first sheet selected.
std::string session_of(std::vector<std::string> const& files) {
    std::string buffers, sheets;
    for (size_t i = 0; i < files.size(); ++i) {
        buffers += std::string(i ? ", " : "") + "{\"file\": \"" + files[i] + "\"}";
        sheets += std::string(i ? ", " : "") + "{\"buffer\": " + std::to_string(i) + ", \"type\": \"text\"}";
    }
    return "{\"windows\": [{\"buffers\": [" + buffers + "], \"groups\": [{\"sheets\": [" + sheets + "]}]}]}";
}

void bm_session_start(benchmark::State& state) {
    if (!usable(state)) return;
    std::string const large = test_support::large_python_file();
    if (large.empty()) return state.SkipWithError("the 47 MB file could not be made");
    test_support::temporary_folder files, with_session, empty;
    std::vector<std::string> sheets;
    for (int i = 0; i < 20; ++i)
        sheets.push_back(i == 10 ? large : write_text(files.path() + "/sheet-" + std::to_string(i) + ".txt", 200));
    std::string const state_folder = with_session.path() + "/.config/corvane-text/Local";
    test_support::run_child({"mkdir", "-p", state_folder}, {});
    std::string const session = session_of(sheets);
    // In the foreground, each start its own instance in its own home.
    auto ours_in = [](std::string const& home) {
        return std::vector<std::string>{"env", "HOME=" + home, CORVANE_TEXT, "--multiinstance"};
    };

    std::vector<double> restoring, fresh;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // The harness ends each start, which may write its own session:
            // every start restores the same one.
            std::ofstream(state_folder + "/Session.corvane_session") << session;
            std::remove((state_folder + "/Auto Save Session.corvane_session").c_str());
            test_support::run_child({"rm", "-rf", empty.path() + "/.config"}, {});
            double const a = time_to_damage(ours_in(with_session.path()), drawn_rig()->environment());
            double const b = time_to_damage(ours_in(empty.path()), drawn_rig()->environment());
            if (a < 0 || b < 0) return state.SkipWithError("a start showed no window");
            restoring.push_back(a);
            fresh.push_back(b);
        }
    }
    report(state, restoring, fresh, "empty_start");
}

BENCHMARK(bm_handover_to_drawn)->Name("handover_to_drawn/ours_vs_gvim_remote")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_session_start)->Name("session_start/20_sheets_47mb_vs_empty")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
