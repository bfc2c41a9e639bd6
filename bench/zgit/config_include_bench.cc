// Loading a repository's configuration whose own file starts a tree of
// includes eight wide and 4 to 9 levels deep, one file a level (so the
// work without a budget grows eightfold a level); the peer is `git config
// --file --list --includes` where git's own reading stays short. Median and the
// slowest of fifteen repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/init_core.h"
#include "core/tempfile.h"
#include "tests/support/oracle.h"
#include "zgit/config/load_config.h"
#include "zgit/files/posix_file_system.h"

namespace {

constexpr int fan_out = 8;

// The repository's git folder for that depth, made once.
std::string const& include_tree(int depth) {
    static std::unique_ptr<tempfile> const root((init_core(), create_tempdir()));
    static std::string made[16];
    std::string& git_dir = made[depth];
    if (!git_dir.empty()) return git_dir;
    git_dir = std::filesystem::canonical(root->path()).string() + "/depth" + std::to_string(depth) + "/.git";
    std::filesystem::create_directories(git_dir + "/inc");
    for (int level = 0; level <= depth; ++level) {
        std::string const n = std::to_string(level);
        std::ofstream out(level == 0 ? git_dir + "/config" : git_dir + "/inc/" + n);
        out << "[tree]\n\tlevel" << n << " = seen\n";
        for (int i = 0; level < depth && i < fan_out; ++i)
            out << "[include]\n\tpath = " << git_dir << "/inc/" << level + 1 << "\n";
    }
    return git_dir;
}

void bm_load_config(benchmark::State& state) {
    std::string const& git_dir = include_tree(static_cast<int>(state.range(0)));
    zgit::posix_file_system fs;
    for (auto _ : state) {
        SP<zgit::config> const loaded = zgit::load_config(&fs, nullptr, {}, git_dir);
        if (!loaded) return state.SkipWithError("the configuration is refused");
        benchmark::DoNotOptimize(loaded.get());
    }
}

void bm_git_config(benchmark::State& state) {
    std::string const& git_dir = include_tree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto const out = test_support::run_command({"git", "config", "--file", git_dir + "/config", "--list",
                                                    "--includes"});
        if (out.exit_status != 0) return state.SkipWithError("git refuses the configuration");
    }
}

double slowest(std::vector<double> const& v) { return *std::max_element(v.begin(), v.end()); }

void fifteen_loads(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ComputeStatistics("max", slowest);
    b->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(bm_load_config)->DenseRange(4, 9)->Apply(fifteen_loads);
BENCHMARK(bm_git_config)->DenseRange(4, 5)->Apply(fifteen_loads);
