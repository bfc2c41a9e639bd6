#pragma once
// What the catalogue benchmark and its Oniguruma peer share: the first-line
// rules, the lines matched against them, and the reporting of median and
// tail.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/utf_conversions.h"

namespace catalogue_bench {

constexpr int rules = 200;

inline std::string first_line_rule(int i) { return "^#!.*\\bprog" + std::to_string(i) + "\\b"; }

inline std::vector<std::u32string> generated_lines() {
    std::vector<std::u32string> lines;
    for (int i = 0; i < 1000; ++i) {
        // Half the lines match one rule; the rest match none.
        std::string const line = i % 2 ? "#!/usr/bin/env prog" + std::to_string((i * 37) % rules) + " -x"
                                       : "#!/usr/bin/env other" + std::to_string(i) + " --flag";
        lines.push_back(convert_utf8_to_utf32(line));
    }
    return lines;
}

inline double percentile_90(std::vector<double> const& v) {
    std::vector<double> sorted(v);
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, sorted.size() * 9 / 10)];
}

inline benchmark::internal::Benchmark* with_median_and_tail(benchmark::internal::Benchmark* b) {
    return b->Repetitions(11)->ReportAggregatesOnly(true)->ComputeStatistics("p90", percentile_90)->Unit(
        benchmark::kMillisecond);
}

}  // namespace catalogue_bench
