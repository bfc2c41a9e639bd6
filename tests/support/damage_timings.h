#pragma once
// Benchmarks timed by what reaches the screen: runs the XDamage harness
// (bench/platform/window/peers/damage_timing.c), or a program that times
// itself, on a rig's display, and reports the median and 90th percentile
// of the timings (and the 95th and 99th). A peer that is not installed, a rig that did not start
// or a failing program skips the benchmark with the reason.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace test_support {

// Runs the program on the rig's display once and appends the milliseconds
// it prints, one a line; gives its exit status.
inline int append_child_lines(display_rig const& rig, std::vector<std::string> const& argv, std::vector<double>* out) {
    auto const result = run_child(argv, rig.environment());
    if (result.status != 0) return result.status;
    std::istringstream lines(result.out);
    for (double ms = 0; lines >> ms;) out->push_back(ms);
    return 0;
}

// The first milliseconds a run of the program prints, or a negative number
// when it failed or printed none.
inline double first_child_line(std::vector<std::string> const& argv, std::vector<std::string> const& environment) {
    child_result const result = run_child(argv, environment);
    double ms = -1;
    if (result.status != 0 || !(std::istringstream(result.out) >> ms)) return -1;
    return ms;
}

// Runs the program on the rig's display once per iteration and reports the
// median and 90th percentile of the milliseconds it prints, one a line.
inline void time_by_child_lines(benchmark::State& state, display_rig* rig, std::vector<std::string> const& argv) {
    if (!rig->error().empty()) {
        state.SkipWithError(rig->error().c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        if (int const status = append_child_lines(*rig, argv, &times)) {
            state.SkipWithError((argv[0] + " failed with " + std::to_string(status)).c_str());
            return;
        }
    }
    if (times.empty()) {
        state.SkipWithError("no timings");
        return;
    }
    std::sort(times.begin(), times.end());
    auto at = [&](size_t percent) { return times[std::min(times.size() - 1, times.size() * percent / 100)]; };
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = at(90);
    state.counters["p95_ms"] = at(95);
    state.counters["p99_ms"] = at(99);
}

// `mode` and `count` are the harness's ("start", "keys" or "drag"), with
// the mode's own arguments (the drag's point); `program` is a path or a
// name found on PATH, with its arguments.
inline void time_by_damage(benchmark::State& state, display_rig* rig, std::string const& harness, char const* mode,
                           int count, std::vector<std::string> const& program,
                           std::vector<std::string> const& mode_arguments = {}) {
    if (program[0].front() != '/' && find_program(program[0]).empty()) {
        state.SkipWithError((program[0] + " is not installed").c_str());
        return;
    }
    std::vector<std::string> argv{harness, mode, std::to_string(count)};
    argv.insert(argv.end(), mode_arguments.begin(), mode_arguments.end());
    argv.insert(argv.end(), program.begin(), program.end());
    time_by_child_lines(state, rig, argv);
}

}  // namespace test_support
