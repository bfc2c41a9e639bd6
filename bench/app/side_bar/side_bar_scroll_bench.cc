// Scrolling the side bar over an expanded folder of 10,000 files that git
// lists as untracked, so every row carries its badge: each frame steps the
// scroll animation by 1/60 s, lays the tree out (rows coming into view are
// made) and draws it in software at 300 x 800. Per-frame median and p99
// of 60-frame runs, against the frame budget at 60 Hz.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/app/side_bar/tracked_folder_tree.h"
#include "core/init_core.h"
#include "core/tempfile.h"
#include "tests/support/pinned_fonts.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int files = 10000;
constexpr int frames = 60;
constexpr int runs = 10;
constexpr int height = tracked_folder_tree::height;
constexpr double frame_ms = 1000.0 / 60.0;

double at(std::vector<double> ms, size_t permille) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * permille / 1000)];
}

void bm_scroll_frames_with_badges(benchmark::State& state) {
    init_core();
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    if (!start_platform()) return state.SkipWithError("the platform did not start");
    std::unique_ptr<tempfile> const made(create_tempdir());
    if (!made) return state.SkipWithError("no temporary folder");
    std::string const root = std::filesystem::canonical(made->path()).string();
    for (int i = 0; i < files; ++i) std::ofstream(root + "/f" + std::to_string(i) + ".txt") << "x\n";
    if (std::system(("git -C '" + root + "' init -q").c_str()) != 0) return state.SkipWithError("git init failed");

    tracked_folder_tree tree;
    if (char const* failure = tree.open(root)) return state.SkipWithError(failure);
    SP<git_repo> const& repo = tree.repo;
    run_loop_until([&] { return repo->counts().untracked == files && !repo->scan_in_flight(); });

    scroll_area_control* const area = tree.area;
    std::vector<double> frame_times;
    bool down = true;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            for (int frame = 0; frame < frames; ++frame) {
                auto const start = clock_type::now();
                if (!area->has_animations()) {
                    vec2 const p = area->scroll_position(false);
                    // Half a screen a step keeps new rows coming into view.
                    area->scroll_to({0, down ? p.y + height / 2.0 : std::max(0.0, p.y - height / 2.0)}, true, true);
                    if (p.y > 1e5) down = false;
                    if (p.y <= 0) down = true;
                }
                tree.seconds += 1 / 60.0;
                area->step_animations(tree.seconds);
                tree.draw();
                benchmark::DoNotOptimize(tree.pixels.data());
                frame_times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
            }
        }
    }
    state.counters["frame_median_ms"] = at(frame_times, 500);
    state.counters["frame_p99_ms"] = at(frame_times, 990);
    state.counters["frame_per_budget_median"] = at(frame_times, 500) / frame_ms;
    state.counters["frame_per_budget_p99"] = at(frame_times, 990) / frame_ms;
    // Shows that the frames drew rows, not an empty view.
    state.counters["inked_pixels"] = double(tree.inked_pixels());
}
BENCHMARK(bm_scroll_frames_with_badges)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
