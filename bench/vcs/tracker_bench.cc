// The git status tracker on the linux-source tree of bench/zgit's
// make_bench_repos.sh (CORVANE_BENCH_REPOS, else build/bench-repos): from a
// write to Makefile to the update applied on the main thread, whole and
// from the start of its scan (the watch's 100 ms and the tracker's 200 ms
// coalescing come before), against `git status --porcelain=v2` run after
// the same write, twenty passes; and on status100k, every file unstaged in
// a tracked folder: the longest main-thread slice of applying that update
// and the resident memory that tracking adds (record, index and status),
// per file.

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/default_file_system.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "bench/platform/start_platform.h"
#include "vcs/git_repo_registry.h"
#include "tests/support/resident_bytes.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int passes_each = 20;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

void report(benchmark::State& state, char const* name, std::vector<double> passes) {
    if (passes.empty()) return;
    std::sort(passes.begin(), passes.end());
    state.counters[std::string(name) + "_median_ms"] = passes[passes.size() / 2];
    state.counters[std::string(name) + "_p99_ms"] = passes[std::min(passes.size() - 1, passes.size() * 99 / 100)];
}

// A repository of make_bench_repos.sh, or "" when it was not made.
std::string bench_repo(char const* name) {
    char const* dir = std::getenv("CORVANE_BENCH_REPOS");
    std::string const root = std::string(dir && *dir ? dir : "build/bench-repos") + "/" + name;
    return std::filesystem::exists(root + "/.done") ? std::filesystem::canonical(root).string() : std::string();
}

bool platform_ready() {
    init_core();
    return start_platform();
}

using test_support::resident_bytes;

// Counts the rows it is told to redraw.
class counting_source final : public vcs_data_source {
public:
    void refresh_tree() override {}
    void file_changed(catalogue_file*, int64_t, uint64_t) override { ++rows; }
    void dir_changed(catalogue_dir*, int64_t, uint64_t) override { ++rows; }
    uint64_t rows = 0;
};

void bm_write_to_applied_update(benchmark::State& state) {
    std::string const root = bench_repo("linux");
    if (root.empty() || !platform_ready()) {
        state.SkipWithError("the linux repository of make_bench_repos.sh is missing");
        return;
    }
    std::string const makefile = root + "/Makefile";
    std::ifstream in(makefile, std::ios::binary);
    std::string const saved{std::istreambuf_iterator<char>(in), {}};
    default_file_system file_system(&px_main_work_queue(), 2);
    catalogue_watch_enabled = false;
    SP<git_repo_registry> registry(new git_repo_registry(&file_system));
    SP<catalogue> folder(new catalogue(&file_system, root, {}, {}, {}, {}, {}, true, detect_path_functions(root, false),
                                       nullptr, 1));
    SP<counting_source> source(new counting_source);
    if (!run_loop_until([&] { return !folder->is_busy(); })) return state.SkipWithError("the catalogue never loaded");

    registry->watch_catalogue(folder, source, root, true, false);
    run_loop_until([&] { return registry->pending_requests() == 0; });
    SP<git_repo> const repo = registry->find_repo(root);
    if (!repo) return state.SkipWithError("the repository was not tracked");
    run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); });

    std::vector<double> whole, from_scan, git;
    for (auto _ : state) {
        for (int pass = 0; pass < passes_each; ++pass) {
            bool const edit = pass % 2 == 0;
            uint64_t const expected = edit ? git_status::modified : 0;
            uint64_t const scans = repo->scans_started();
            auto const write = clock_type::now();
            std::ofstream(makefile, std::ios::binary | std::ios::trunc) << saved << (edit ? "# edit\n" : "");
            clock_type::time_point scan_start{};
            bool const applied = run_loop_until([&] {
                if (scan_start == clock_type::time_point{} && repo->scans_started() > scans) scan_start = clock_type::now();
                return repo->file_status(makefile) == expected && !repo->scan_in_flight();
            });
            if (!applied) return state.SkipWithError("the update never came");
            whole.push_back(ms_since(write));
            if (scan_start != clock_type::time_point{})
                from_scan.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - scan_start).count());
            auto const git_start = clock_type::now();
            if (std::system(("git -C '" + root + "' --no-optional-locks status --porcelain=v2 > /dev/null").c_str()) != 0)
                return state.SkipWithError("git status failed");
            git.push_back(ms_since(git_start));
        }
    }
    std::ofstream(makefile, std::ios::binary | std::ios::trunc) << saved;
    report(state, "write_to_applied", whole);
    report(state, "scan_to_applied", from_scan);
    report(state, "git_status", git);
    state.counters["longest_main_slice_ms"] = double(repo->longest_apply_slice_us()) / 1000.0;
    registry->unwatch_catalogue(folder.get(), "");
    registry = nullptr;
    run_loop_until([] { return true; });
}

// Every one of the 100,000 files unstaged in a tracked folder, so the
// update lists each twice (deleted from the index, untracked in the tree)
// and every row redraws: the slices of the main thread, and the memory of
// the tracked repository with that status, per file.
void bm_every_file_changed(benchmark::State& state) {
    std::string const root = bench_repo("status100k");
    if (root.empty() || !platform_ready()) {
        state.SkipWithError("the status100k repository of make_bench_repos.sh is missing");
        return;
    }
    std::string const git = "git -C '" + root + "' ";
    default_file_system file_system(&px_main_work_queue(), 2);
    catalogue_watch_enabled = false;
    SP<catalogue> folder(new catalogue(&file_system, root, {}, {}, {}, {}, {}, true, detect_path_functions(root, false),
                                       nullptr, 1));
    SP<counting_source> source(new counting_source);
    if (!run_loop_until([&] { return !folder->is_busy(); })) return state.SkipWithError("the catalogue never loaded");
    SP<git_repo_registry> registry(new git_repo_registry(&file_system));
    long const resident_before = resident_bytes();
    registry->watch_catalogue(folder, source, root, true, false);
    run_loop_until([&] { return registry->pending_requests() == 0; });
    SP<git_repo> const repo = registry->find_repo(root);
    if (!repo) return state.SkipWithError("the repository was not tracked");
    run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); });

    std::vector<double> whole;
    double bytes_per_file = 0;
    for (auto _ : state) {
        if (std::system((git + "rm -r -q --cached . > /dev/null").c_str()) != 0) return state.SkipWithError("git rm failed");
        source->rows = 0;
        auto const start = clock_type::now();
        repo->rescan();
        run_loop_until([&] { return !repo->scan_in_flight(); });
        whole.push_back(ms_since(start));
        bytes_per_file = double(resident_bytes() - resident_before) / 100000.0;
        state.counters["rows_redrawn"] = double(source->rows);
        std::system((git + "reset -q > /dev/null").c_str());
        repo->rescan();
        run_loop_until([&] { return !repo->scan_in_flight(); });
    }
    report(state, "rescan_to_applied", whole);
    state.counters["longest_main_slice_ms"] = double(repo->longest_apply_slice_us()) / 1000.0;
    state.counters["tracked_bytes_per_file"] = bytes_per_file;
    registry->unwatch_catalogue(folder.get(), "");
}

}  // namespace

BENCHMARK(bm_every_file_changed)->Name("tracker_100k/every_file_changed")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bm_write_to_applied_update)->Name("tracker_linux/write_to_applied_update")->Unit(benchmark::kMillisecond)->Iterations(1);
