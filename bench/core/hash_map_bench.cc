// Finding keys in a table of 1M random 64-bit integers, each mapped to a
// value: hits in random order, against absl's flat_hash_map with its own
// hash. The keys are hashed with hash_integer, as the program's tables of
// integer keys are. Apart, the two take turns pass by pass, their ratio
// taken turn by turn beside its goal ("medians_over" is the ratio of the two
// medians).

#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "bench/core/pass_line.h"
#include "bench/core/taking_turns.h"
#include "core/basic_hash_set.h"
#include "core/integer_hash.h"
#include "tests/support/median_and_tail.h"

namespace {

constexpr int key_count = 1 << 20;

std::vector<uint64_t> const& keys() {
    static std::vector<uint64_t> const k = [] {
        std::mt19937_64 random(3);
        std::vector<uint64_t> v(key_count);
        for (uint64_t& key : v) key = random();
        return v;
    }();
    return k;
}

// The keys in another random order, so that probes do not follow insertion.
std::vector<uint64_t> probes() {
    std::vector<uint64_t> p = keys();
    std::shuffle(p.begin(), p.end(), std::mt19937(1));
    return p;
}

struct integer_key_traits {
    static unsigned long hash(uint64_t key) { return hash_integer(key); }
    static unsigned long hash(std::pair<uint64_t, uint64_t> const& entry) { return hash_integer(entry.first); }
    static bool equal(std::pair<uint64_t, uint64_t> const& entry, uint64_t key) { return entry.first == key; }
    static bool equal(std::pair<uint64_t, uint64_t> const& a, std::pair<uint64_t, uint64_t> const& b) {
        return a.first == b.first;
    }
};

void bm_find_hit_ours(benchmark::State& state) {
    basic_hash_set<std::pair<uint64_t, uint64_t>, integer_key_traits> map;
    for (uint64_t key : keys()) map.insert({key, key + 1});
    std::vector<uint64_t> const order = probes();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint64_t key : order) sum += map.at(map.find(key)).second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * key_count);
}

void bm_find_hit_absl(benchmark::State& state) {
    absl::flat_hash_map<uint64_t, uint64_t> map;
    for (uint64_t key : keys()) map.emplace(key, key + 1);
    std::vector<uint64_t> const order = probes();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint64_t key : order) sum += map.find(key)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * key_count);
}

// Finds every key, the sum of their values kept from the optimiser.
template <typename Find>
bool find_all(std::vector<uint64_t> const& order, Find find) {
    uint64_t sum = 0;
    for (uint64_t key : order) sum += find(key);
    benchmark::DoNotOptimize(sum);
    return true;
}

void bm_find_hit_alternating(benchmark::State& state) {
    pass_lines goals(state);
    basic_hash_set<std::pair<uint64_t, uint64_t>, integer_key_traits> ours;
    absl::flat_hash_map<uint64_t, uint64_t> theirs;
    for (uint64_t key : keys()) {
        ours.insert({key, key + 1});
        theirs.emplace(key, key + 1);
    }
    std::vector<uint64_t> const order = probes();
    auto const find_ours = [&] {
        return find_all(order, [&](uint64_t key) { return ours.at(ours.find(key)).second; });
    };
    auto const find_theirs = [&] { return find_all(order, [&](uint64_t key) { return theirs.find(key)->second; }); };
    std::vector<double> mine, peer;
    take_turns(state, find_ours, find_theirs, &mine, &peer);
    state.counters["ours_median_ms"] = at_percent(mine, 50);
    state.counters["absl_median_ms"] = at_percent(peer, 50);
    state.counters["medians_over"] = at_percent(mine, 50) / at_percent(peer, 50);
    std::vector<double> const ratios = turn_ratios(mine, peer);
    goals.add("ours_over_absl", at_percent(ratios, 50), at_percent(ratios, 90), 1.0);
}

}  // namespace

BENCHMARK(bm_find_hit_ours)->Name("hash_map_1m_u64_find_hit/ours")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(bm_find_hit_absl)->Name("hash_map_1m_u64_find_hit/absl")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(bm_find_hit_alternating)
    ->Name("hash_map_1m_u64_find_hit_alternating")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31);
