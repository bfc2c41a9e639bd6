#pragma once
// Iterations timed one by one, so that the median and the tail can be told,
// and Python's readers timed inside Python, one load per iteration.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"

// `untimed` runs before each timed `body`.
template <class Untimed, class Body>
void time_each_iteration(benchmark::State& state, Untimed untimed, Body body) {
    std::vector<double> seconds;
    for (auto _ : state) {
        untimed();
        auto const start = std::chrono::steady_clock::now();
        body();
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
    }
    report_median_and_tail(state, std::move(seconds));
}

template <class Body>
void time_each_iteration(benchmark::State& state, Body body) {
    time_each_iteration(state, [] {}, body);
}

// Runs `load` (Python, over `data` read from the file as `read` says) that
// many times and returns each load's seconds; empty when Python failed.
inline std::vector<double> python_load_seconds(std::string const& imports, std::string const& read,
                                               std::string const& load, std::string const& path, int times) {
    std::string const script = "import sys, time, " + imports + "\n" + "data = " + read + "\n" +
                               "for _ in range(" + std::to_string(times) + "):\n" +
                               "    start = time.perf_counter()\n" + "    " + load + "\n" +
                               "    print(time.perf_counter() - start)\n";
    std::istringstream lines(test_support::run_command({"python3", "-c", script, path}).out);
    std::vector<double> out;
    for (double s; lines >> s;) out.push_back(s);
    return out;
}

// Reports loads timed elsewhere as this benchmark's iterations.
inline void replay_seconds(benchmark::State& state, std::vector<double> const& loads, char const* missing) {
    if (loads.empty()) {
        state.SkipWithError(missing);
        return;
    }
    std::vector<double> seconds;
    std::size_t next = 0;
    for (auto _ : state) {
        seconds.push_back(loads[next++ % loads.size()]);
        state.SetIterationTime(seconds.back());
    }
    report_median_and_tail(state, std::move(seconds));
}
