// A selective fuzzy query over 434,000 generated file paths, scored on one
// thread, beside fzy's matcher (`fzy -e QUERY -j 1` over the same lines,
// its start-up with no input taken off). Median and p90 of 15 runs each,
// the two interleaved run by run, their ratio beside its goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/core/pass_line.h"
#include "core/filter_entry.h"
#include "core/fuzzy_match.h"
#include "tests/support/oracle.h"

namespace {

constexpr char const* query = "tbufcc";
constexpr int path_count = 434000;
constexpr int runs = 15;

// Paths like "drivers/net/buf_core/tx_queue.c", many sharing letters of the
// query so that most survive a first-letter test but few match in full.
std::vector<std::string> generated_paths() {
    char const* const parts[] = {"drivers", "net", "buf", "core", "tx", "queue", "fs", "cache", "util", "block",
                                 "table", "conf", "test", "bus", "fb", "crc", "mm", "sched", "usb", "cpu"};
    char const* const extensions[] = {".c", ".h", ".cc", ".py", ".txt"};
    std::vector<std::string> paths;
    paths.reserve(path_count);
    unsigned state = 7;
    // A small linear congruential generator, so the paths are the same on each run without a
    // library engine. It relies on unsigned wrap-around and takes the high bits, as the low ones
    // of such generators repeat quickly. From 7 the state becomes 3429651764, whose upper half is
    // 52332; modulo 4 that is 0, so the first path gets one folder.
    auto next = [&state](unsigned n) {
        state = state * 1103515245 + 12345;
        return (state >> 16) % n;
    };
    for (int i = 0; i < path_count; ++i) {
        std::string path;
        // The folder count, 1 to 4, is drawn once in the loop's initialiser; drawing it in the
        // condition would change it at each step.
        for (unsigned k = 0, folders = 1 + next(4); k < folders; ++k) path += std::string(parts[next(20)]) + "/";
        path += std::string(parts[next(20)]) + "_" + parts[next(20)] + extensions[next(5)];
        paths.push_back(path);
    }
    return paths;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes the times by value, so sorting leaves the caller's vector in its order. The vector must
// not be empty. With 15 runs the median is index 7 and the p90 index 13, the second slowest.
void report(benchmark::State& state, std::vector<double> seconds, char const* name) {
    std::sort(seconds.begin(), seconds.end());
    state.counters[std::string(name) + "_median_ms"] = seconds[seconds.size() / 2] * 1e3;
    state.counters[std::string(name) + "_p90_ms"] = seconds[seconds.size() * 9 / 10] * 1e3;
}

// Times a whole process, from launch to collected output. A failing run ends the program, so its
// time cannot slip into the results.
double fzy_seconds(std::string const& input) {
    auto const start = std::chrono::steady_clock::now();
    test_support::command_output const out = test_support::run_command({"fzy", "-e", query, "-j", "1"}, input);
    if (out.exit_status != 0) std::abort();
    return seconds_since(start);
}

void fuzzy_filter_selective_query(benchmark::State& state) {
    pass_lines goals(state);
    std::vector<std::string> const paths = generated_paths();
    // The arena and the paths are declared before the entries made from them, and so outlive them.
    memory_arena arena(1 << 20);
    std::vector<filter_entry> entries;
    entries.reserve(paths.size());
    for (std::string const& path : paths) entries.push_back(make_filter_entry(path, &arena, true));
    std::u32string const filter = convert_utf8_to_utf32(query);
    // Without fzy installed, our own times are still reported but no ratio or goal is.
    bool const with_fzy = test_support::have_program("fzy");
    std::string list;
    for (std::string const& path : paths) list += path + "\n";
    double start_up = 0;
    if (with_fzy) {
        std::vector<double> empty;
        for (int i = 0; i < runs; ++i) empty.push_back(fzy_seconds(""));
        std::sort(empty.begin(), empty.end());
        start_up = empty[empty.size() / 2];
    }

    std::vector<double> ours, theirs;
    size_t matches = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        // Reset so that the counter shows the matches of one pass, not the sum over all.
        matches = 0;
        for (filter_entry const& e : entries) {
            substring const match(static_cast<char const*>(e.match), static_cast<char const*>(e.match) + e.match_length);
            // Weights run parallel to the match text, one byte for each of its bytes, so both
            // spans share one length.
            substring const weights(reinterpret_cast<char const*>(e.weights),
                                    reinterpret_cast<char const*>(e.weights) + e.match_length);
            if (fuzzy_score(filter, match, weights, fuzzy_fold_case | fuzzy_start_bonus) != fuzzy_no_match) ++matches;
        }
        double const took = seconds_since(start);
        // Hands over our scoring time alone; the fzy run below falls outside it.
        state.SetIterationTime(took);
        ours.push_back(took);
        // Noise can make a run quicker than the median start-up, so the difference is held at 0 or
        // above.
        if (with_fzy) theirs.push_back(std::max(0.0, fzy_seconds(list) - start_up));
    }
    state.counters["matches"] = static_cast<double>(matches);
    report(state, ours, "ours");
    if (theirs.empty()) return;
    report(state, theirs, "fzy");
    // Sorted again here because report sorted copies.
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    // Below 1 means ours is faster: 30 ms against 40 ms gives 0.75.
    goals.add("over_fzy", ours[ours.size() / 2] / theirs[theirs.size() / 2],
              ours[ours.size() * 9 / 10] / theirs[theirs.size() * 9 / 10], 1.0);
}

}  // namespace

// The fixed iteration count gives exactly the 15 samples wanted, and manual timing makes the
// library use the time set in the loop.
BENCHMARK(fuzzy_filter_selective_query)->UseManualTime()->Iterations(runs)->Unit(benchmark::kMillisecond);
