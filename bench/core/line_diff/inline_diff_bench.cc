// inline_diff on lines of 200 code points with a few edits: the median and
// 99th percentile of one call.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "core/line_diff/inline_diff.h"

namespace {

struct line_pair {
    std::u32string old_line;
    std::u32string new_line;
};

std::vector<line_pair> make_lines(size_t count) {
    // The seed is fixed, so repeated runs of the benchmark diff the same lines.
    std::mt19937_64 rng(5);
    std::u32string const alphabet = U"abcdefgh ()_;=\u00e9\u4e2d";
    std::vector<line_pair> lines;
    for (size_t i = 0; i < count; ++i) {
        line_pair p;
        for (int k = 0; k < 200; ++k) p.old_line += alphabet[rng() % alphabet.size()];
        p.new_line = p.old_line;
        // One to three edits, each dropping up to three characters and putting in up to three
        // copies of one. Before the third edit the line still has at least 194 characters, so a
        // position of at most 189 lies inside it; replace throws when the position is past the
        // end.
        for (int e = 1 + static_cast<int>(rng() % 3); e > 0; --e)
            p.new_line.replace(rng() % 190, rng() % 4, std::u32string(rng() % 4, alphabet[rng() % alphabet.size()]));
        lines.push_back(std::move(p));
    }
    return lines;
}

void bm_inline_diff(benchmark::State& state) {
    std::vector<line_pair> const lines = make_lines(256);
    std::vector<double> calls;
    size_t i = 0;
    for (auto _ : state) {
        line_pair const& p = lines[i++ % lines.size()];
        auto const start = std::chrono::steady_clock::now();
        auto hunks = zgit::inline_diff(p.old_line, p.new_line, zgit::diff_algorithm::myers, false, 0);
        benchmark::DoNotOptimize(hunks);
        // The clock is read before push_back runs, so growing the vector is not counted in the
        // call's time.
        calls.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(calls.begin(), calls.end());
    // Both indices stay below the size: 1,000 calls read the sorted entries 500 and 990.
    state.counters["median_us"] = calls[calls.size() / 2];
    state.counters["p99_us"] = calls[calls.size() * 99 / 100];
}

BENCHMARK(bm_inline_diff)->Name("inline_diff/ours/200")->Unit(benchmark::kMicrosecond);

}  // namespace
