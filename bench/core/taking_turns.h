#pragma once
// Ours and a peer timed once each per iteration, who goes first alternating,
// so that both meet the same moments of a busy machine and the same state of
// the allocator.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

// Milliseconds `run` took; negative when it answered false.
template <typename Run>
double ms_of(Run run) {
    auto const start = std::chrono::steady_clock::now();
    bool const done = run();
    double const ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return done ? ms : -1;
}

// Each side's times, in iteration order; false when a run failed. Each
// callable answers the milliseconds of one run, negative when it failed.
template <typename OursMs, typename PeerMs>
bool take_timed_turns(benchmark::State& state, OursMs ours, PeerMs peer, std::vector<double>* mine,
                      std::vector<double>* theirs) {
    for (auto _ : state) {
        bool const ours_first = mine->size() % 2 == 0;
        double const first = ours_first ? ours() : peer();
        double const second = ours_first ? peer() : ours();
        if (first < 0 || second < 0) return false;
        mine->push_back(ours_first ? first : second);
        theirs->push_back(ours_first ? second : first);
    }
    return true;
}

// The same with runs that answer whether they succeeded.
template <typename Ours, typename Peer>
bool take_turns(benchmark::State& state, Ours ours, Peer peer, std::vector<double>* mine,
                std::vector<double>* theirs) {
    return take_timed_turns(
        state, [&] { return ms_of(ours); }, [&] { return ms_of(peer); }, mine, theirs);
}

// Ours over the peer's in each turn. The two runs of a turn take place
// moments apart, while this machine's speed flips for seconds at a time
// (both sides take about 1.5 times as long in its slow state): across a run,
// a ratio of the two medians could set ours in one state against the peer's
// in the other.
inline std::vector<double> turn_ratios(std::vector<double> const& mine, std::vector<double> const& theirs) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < mine.size(); ++i) ratios.push_back(mine[i] / theirs[i]);
    return ratios;
}
