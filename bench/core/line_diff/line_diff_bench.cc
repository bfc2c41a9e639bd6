// diff_lines on pairs of 50,000-line files against libgit2's
// git_diff_buffers, in-process, both with no context.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/core/line_diff/source_pairs.h"
#include "core/line_diff/line_diff.h"

#if CORVANE_HAVE_LIBGIT2
#include <git2.h>
#endif

namespace {

using line_diff_bench::make_source_pair;
using line_diff_bench::pair_case;
using line_diff_bench::source_pair;

void bm_ours(benchmark::State& state, pair_case c, zgit::diff_algorithm algorithm) {
    source_pair const pair = make_source_pair(c.changed_percent, c.repeated);
    // Kept outside the loop so that the last iteration's count can be reported and set beside
    // libgit2's.
    size_t hunks = 0;
    for (auto _ : state) {
        hunks = zgit::diff_lines(pair.old_text, pair.new_text, algorithm).size();
        benchmark::DoNotOptimize(hunks);
    }
    state.counters["hunks"] = static_cast<double>(hunks);
}

#if CORVANE_HAVE_LIBGIT2
// Collects the same as ours: each hunk and the bytes of its lines.
struct libgit2_hunks {
    size_t hunks = 0;
    size_t bytes = 0;
};

// Diffs the same texts as bm_ours for a given case, because make_source_pair seeds its generator
// from the case's own values.
void bm_libgit2(benchmark::State& state, pair_case c, uint32_t flags) {
    source_pair const pair = make_source_pair(c.changed_percent, c.repeated);
    // Has to come before the other libgit2 calls. The library counts these, so the shutdown at the
    // end balances this one.
    git_libgit2_init();
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.context_lines = 0;
    options.interhunk_lines = 0;
    // Forcing text skips libgit2's check for binary content, which could otherwise end the diff
    // without hunks.
    options.flags = flags | GIT_DIFF_FORCE_TEXT;
    libgit2_hunks seen;
    for (auto _ : state) {
        // The callbacks only add to these totals, so without the reset they would sum over the
        // iterations.
        seen = {};
        // The two null arguments are the file and binary callbacks. The lambdas capture nothing,
        // as they must to convert to C function pointers, and reach the totals through the last
        // argument instead. A nonzero return would stop the diff.
        git_diff_buffers(
            pair.old_text.data(), pair.old_text.size(), "a", pair.new_text.data(), pair.new_text.size(), "b", &options,
            nullptr, nullptr,
            [](git_diff_delta const*, git_diff_hunk const*, void* priv) {
                ++static_cast<libgit2_hunks*>(priv)->hunks;
                return 0;
            },
            [](git_diff_delta const*, git_diff_hunk const*, git_diff_line const* line, void* priv) {
                static_cast<libgit2_hunks*>(priv)->bytes += line->content_len;
                return 0;
            },
            &seen);
        benchmark::DoNotOptimize(seen);
    }
    state.counters["hunks"] = static_cast<double>(seen.hunks);
    git_libgit2_shutdown();
}
#endif

// Initializing this constant registers the benchmarks before main runs, since their names are
// built at run time: the case 1pct gives diff_lines_myers/ours/1pct and its siblings. The table of
// cases is constexpr and so is ready by then.
int const registered = [] {
    for (pair_case const& c : line_diff_bench::pair_cases) {
        std::string const suffix = std::string("/") + c.name;
        benchmark::RegisterBenchmark(("diff_lines_myers/ours" + suffix).c_str(), bm_ours, c,
                                     zgit::diff_algorithm::myers)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("diff_lines_patience/ours" + suffix).c_str(), bm_ours, c,
                                     zgit::diff_algorithm::patience)
            ->Unit(benchmark::kMillisecond);
#if CORVANE_HAVE_LIBGIT2
        // With no algorithm flag libgit2 uses its default, Myers.
        benchmark::RegisterBenchmark(("diff_lines_myers/libgit2" + suffix).c_str(), bm_libgit2, c, 0u)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("diff_lines_patience/libgit2" + suffix).c_str(), bm_libgit2, c,
                                     static_cast<uint32_t>(GIT_DIFF_PATIENCE))
            ->Unit(benchmark::kMillisecond);
#endif
    }
    return 0;
}();

}  // namespace
