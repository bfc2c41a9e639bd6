// Scrolling the side bar with the wheel in the program, themed as it ships:
// a folder of 10,000 files that git lists as untracked, so every row shows
// its badge, open and expanded in the side bar; each notch of the wheel over the tree is
// timed from the XTEST event to the damage it causes (the XDamage harness's
// "wheel_in" mode), 200 notches a run, three runs. Prints the median and
// tails of a scroll step's frame and each against the frame at 60 Hz.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int files = 10000;
constexpr int notches = 200;
constexpr int runs = 3;
constexpr double frame_ms = 1000.0 / 60.0;
// Inside the side bar, below the folder's own row, from the window's top
// left corner.
std::vector<std::string> const over_the_tree{"70", "300"};

void bm_wheel_over_the_side_bar(benchmark::State& state) {
    test_support::display_rig rig;
    if (!rig.error().empty()) return state.SkipWithError(rig.error().c_str());
    test_support::temporary_folder folder, home;
    for (int i = 0; i < files; ++i) std::ofstream(folder.path() + "/f" + std::to_string(i) + ".txt") << "x\n";
    if (std::system(("git -C '" + folder.path() + "' init -q").c_str()) != 0)
        return state.SkipWithError("git init failed");
    std::string const state_folder = home.path() + "/.config/corvane-text/Local";
    test_support::run_child({"mkdir", "-p", state_folder}, {});
    // A saved session with the folder open in the side bar and expanded.
    std::string const session = "{\"windows\": [{\"folders\": [{\"path\": \"" + folder.path() +
                                "\"}], \"expanded_folders\": [\"" + folder.path() + "\"], \"side_bar_visible\": true}]}";
    std::vector<std::string> const program{"env", "HOME=" + home.path(), CORVANE_TEXT, "--multiinstance"};
    std::vector<std::string> argv{DAMAGE_TIMING, "wheel_in", std::to_string(notches)};
    argv.insert(argv.end(), over_the_tree.begin(), over_the_tree.end());
    argv.insert(argv.end(), program.begin(), program.end());
    // A first start builds the rig's font cache and reads the folder
    // into the disk cache: it runs to rest before any timed start.
    std::ofstream(state_folder + "/Session.corvane_session") << session;
    std::vector<std::string> warm{DAMAGE_TIMING, "settled", "1"};
    warm.insert(warm.end(), program.begin(), program.end());
    test_support::run_child(warm, rig.environment());
    std::vector<double> ms;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            // The harness ends each start, which may save a session of its
            // own: every start restores the same one.
            std::ofstream(state_folder + "/Session.corvane_session") << session;
            std::remove((state_folder + "/Auto Save Session.corvane_session").c_str());
            if (int const status = test_support::append_child_lines(rig, argv, &ms))
                return state.SkipWithError(("the side bar did not scroll: " + std::to_string(status)).c_str());
        }
    }
    for (auto [name, percent] : {std::pair{"median", 50}, std::pair{"p95", 95}, std::pair{"p99", 99}}) {
        double const at = at_percent(ms, size_t(percent));
        state.counters[std::string(name) + "_ms"] = at;
        state.counters[std::string(name) + "_per_frame"] = at / frame_ms;
    }
}
BENCHMARK(bm_wheel_over_the_side_bar)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
