#pragma once
// Programs timed beside each other: each has a fresh HOME of its own, a
// round runs every program once, each round in a turned order, so all meet
// the same moments of a shared machine; each program's median and tail are
// reported with ours (the first) divided by each peer's.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

struct contender {
    contender(std::string name, std::vector<std::string> program, std::string file = std::string())
        : name(std::move(name)), program(std::move(program)), file(std::move(file)) {}
    std::string name;
    // Without the files.
    std::vector<std::string> program;
    std::string file;
    std::unique_ptr<test_support::temporary_folder> home = std::make_unique<test_support::temporary_folder>();
    std::vector<double> ms;
};

// `time_one(c)` gives one run's milliseconds, or a negative number when it
// failed: then the name of the program that failed, else empty.
template <typename timer>
std::string time_in_turned_rounds(std::vector<contender>& all, int rounds, timer time_one) {
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < all.size(); ++i) {
            contender& c = all[(i + size_t(round)) % all.size()];
            double const ms = time_one(c);
            if (ms < 0) return c.name;
            c.ms.push_back(ms);
        }
    return std::string();
}

inline void report_against_ours(benchmark::State& state, std::vector<contender> const& all,
                                std::initializer_list<std::pair<char const*, size_t>> percentiles) {
    std::vector<double> const& mine = all.front().ms;
    for (contender const& c : all)
        for (auto [label, percent] : percentiles) {
            state.counters[c.name + "_" + label + "_ms"] = at_percent(c.ms, percent);
            if (&c != &all.front())
                state.counters["ours_over_" + c.name + "_" + label] = at_percent(mine, percent) / at_percent(c.ms, percent);
        }
}
