#pragma once
// What the filter benchmarks share: the kernel's file list (linux-source,
// listed once into the temporary folder) cut or grown by repeating it under
// numbered folders, `fzy -e` over the same list as the peer, and the 99th
// percentile beside the shared median and 90th.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"

namespace filter_bench {

// The tarball's file names, listed once and kept beside the benchmarks.
inline std::vector<std::string> const& kernel_paths() {
    static std::vector<std::string> const paths = [] {
        std::vector<std::string> out;
        std::filesystem::path const tarball = "/usr/src/linux-source-6.1.tar.xz";
        if (!std::filesystem::exists(tarball)) return out;
        std::filesystem::path const listing = std::filesystem::temp_directory_path() / "corvane-linux-6.1-files.txt";
        if (!std::filesystem::exists(listing)) {
            test_support::command_output const listed = test_support::run_command({"tar", "-tJf", tarball.string()});
            if (listed.exit_status != 0) return out;
            std::ofstream(listing.string() + ".part") << listed.out;
            std::filesystem::rename(listing.string() + ".part", listing);
        }
        std::ifstream in(listing);
        std::string const prefix = "linux-source-6.1/";
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line.back() == '/' || line.compare(0, prefix.size(), prefix) != 0) continue;
            out.push_back(line.substr(prefix.size()));
        }
        return out;
    }();
    return paths;
}

inline std::vector<std::string> paths_of(std::size_t count) {
    std::vector<std::string> const& tree = kernel_paths();
    std::vector<std::string> out;
    for (std::size_t copy = 0; out.size() < count && !tree.empty(); ++copy) {
        std::string const folder = copy == 0 ? "" : "copy" + std::to_string(copy) + "/";
        for (std::size_t i = 0; i < tree.size() && out.size() < count; ++i) out.push_back(folder + tree[i]);
    }
    return out;
}

// The tail the filter's goal is set for, beside the shared median and 90th.
inline void report_with_p99(benchmark::State& state, std::vector<double> seconds) {
    if (seconds.empty()) return;
    std::vector<double> sorted(seconds);
    std::sort(sorted.begin(), sorted.end());
    state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)] * 1e3;
    report_median_and_tail(state, std::move(seconds));
}

inline std::vector<std::string> fzy_lines(std::string const& typed, std::string const& input, double* seconds) {
    auto const start = std::chrono::steady_clock::now();
    test_support::command_output const out = test_support::run_command({"fzy", "-e", typed}, input);
    std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
    if (out.exit_status != 0 && out.exit_status != 1) std::abort();
    if (seconds) *seconds = took.count();
    std::vector<std::string> lines;
    std::istringstream in(out.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline std::string lines_of(std::vector<std::string> const& paths) {
    std::string input;
    for (std::string const& p : paths) input += p + "\n";
    return input;
}

// Typed one character at a time by the keystroke benchmarks.
inline char const* const typed_queries[] = {"main", "srcui", "tbufcc"};

// Each iteration types every prefix of every query; `key` answers the
// seconds one keystroke took, `after_query` runs after each whole query.
template <class Key, class After>
inline void time_keystrokes(benchmark::State& state, Key key, After after_query) {
    std::vector<double> seconds;
    for (auto _ : state) {
        double total = 0;
        int keys = 0;
        for (std::string const query : typed_queries) {
            for (std::size_t n = 1; n <= query.size(); ++n, ++keys) {
                double const s = key(query.substr(0, n));
                seconds.push_back(s);
                total += s;
            }
            after_query();
        }
        state.SetIterationTime(total / keys);
    }
    report_with_p99(state, std::move(seconds));
}

// fzy's start-up alone (an empty list), the median of 31 runs, also as the
// counter "start_up_ms": taken off each of its runs.
inline double fzy_start_up(benchmark::State& state) {
    std::vector<double> start_up;
    for (int i = 0; i < 31; ++i) {
        double s = 0;
        fzy_lines("main", "", &s);
        start_up.push_back(s);
    }
    std::sort(start_up.begin(), start_up.end());
    double const median = start_up[start_up.size() / 2];
    state.counters["start_up_ms"] = median * 1e3;
    return median;
}

}  // namespace filter_bench
