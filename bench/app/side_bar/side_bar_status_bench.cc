// A git status update touching 5,000 rows of an expanded side-bar folder:
// every file of a committed folder is changed (then put back, in turn) and
// the repository scanned again. Timed from the update reaching the main
// thread to its last row told and the side bar's tree control drawn again
// with their badges (in software, 300 x 800), against one frame at 60 Hz;
// and from the rescan to the same point, against `git status` on the same
// files. Median and p99 of the passes.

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
#include "vcs/git_status.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int files = 5000;
constexpr int passes = 20;
constexpr double frame_ms = 1000.0 / 60.0;

double ms_between(clock_type::time_point from, clock_type::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void report(benchmark::State& state, std::string const& name, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters[name + "_median_ms"] = ms[ms.size() / 2];
    state.counters[name + "_p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

double p99(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// When the update reached the main thread (its counts told first) and when
// its rows were all told (the last call).
class update_times final : public git_repo_listener {
public:
    void counts_changed(status_counts const&) override { arrived = clock_type::now(); }
    void status_updated() override {
        applied = clock_type::now();
        done = true;
    }
    clock_type::time_point arrived, applied;
    bool done = false;
};

bool git(std::string const& dir, std::string const& args) {
    return std::system(("git -C '" + dir + "' -c user.name=b -c user.email=b@b " + args + " > /dev/null").c_str()) == 0;
}

void bm_status_update_of_5000_rows(benchmark::State& state) {
    init_core();
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    if (!start_platform()) return state.SkipWithError("the platform did not start");
    std::unique_ptr<tempfile> const made(create_tempdir());
    if (!made) return state.SkipWithError("no temporary folder");
    std::string const root = std::filesystem::canonical(made->path()).string();
    setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    auto file = [&](int i) { return root + "/f" + std::to_string(i) + ".txt"; };
    for (int i = 0; i < files; ++i) std::ofstream(file(i)) << "line\n";
    if (!git(root, "init -q") || !git(root, "add -A") || !git(root, "commit -q -m one"))
        return state.SkipWithError("git could not make the repository");

    tracked_folder_tree tree;
    if (char const* failure = tree.open(root)) return state.SkipWithError(failure);
    SP<git_repo> const& repo = tree.repo;
    update_times times;
    repo->add_listener(&times);

    std::vector<double> to_redrawn, whole, git_status;
    for (auto _ : state) {
        for (int pass = 0; pass < passes; ++pass) {
            bool const changed = pass % 2 == 0;
            for (int i = 0; i < files; ++i) std::ofstream(file(i)) << (changed ? "line\nmore\n" : "line\n");
            uint64_t const expected = changed ? git_status::modified : 0;
            times.done = false;
            auto const start = clock_type::now();
            repo->rescan();
            if (!run_loop_until([&] { return times.done && !repo->scan_in_flight(); }))
                return state.SkipWithError("the update never came");
            // The one frame that shows the update.
            tree.draw();
            auto const redrawn = clock_type::now();
            if (repo->file_status(file(files - 1)) != expected || repo->counts().modified != (changed ? files : 0u))
                return state.SkipWithError("the badges do not say what was written");
            to_redrawn.push_back(ms_between(times.arrived, redrawn));
            whole.push_back(ms_between(start, redrawn));
            auto const git_start = clock_type::now();
            if (!git(root, "--no-optional-locks status --porcelain=v2")) return state.SkipWithError("git status failed");
            git_status.push_back(ms_between(git_start, clock_type::now()));
        }
    }
    report(state, "update_to_redrawn", to_redrawn);
    report(state, "rescan_to_redrawn", whole);
    report(state, "git_status", git_status);
    state.counters["update_to_redrawn_per_frame_median"] = median(to_redrawn) / frame_ms;
    state.counters["update_to_redrawn_per_frame_p99"] = p99(to_redrawn) / frame_ms;
    state.counters["rescan_per_git_status_median"] = median(whole) / median(git_status);
    state.counters["rescan_per_git_status_p99"] = p99(whole) / p99(git_status);
    state.counters["longest_main_slice_ms"] = double(repo->longest_apply_slice_us()) / 1000.0;
    repo->remove_listener(&times);
}
BENCHMARK(bm_status_update_of_5000_rows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
