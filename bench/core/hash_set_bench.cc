/*
 * Compares string hash sets, the project's own with those of absl and the standard library, on
 * successful lookups, failed lookups and filling. Small adapter types give the sets one common
 * interface, so a single template body drives them all. Keys come from a generator seeded by their
 * length, which gives the rivals the same keys in the same order.
 */
#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/init_core.h"

namespace {

constexpr int key_count = 2048;

// Distinct random keys of one length; the second half never goes into a set.
std::vector<std::string> make_keys(long length) {
    std::mt19937_64 rng(static_cast<unsigned long>(length));
    std::vector<std::string> keys(2 * key_count, std::string(static_cast<size_t>(length), '\0'));
    for (size_t i = 0; i < keys.size(); ++i) {
        for (auto& c : keys[i]) c = static_cast<char>('a' + rng() % 26);
        // Writes the key's index over its first bytes, which makes the keys differ whatever
        // letters were drawn. With an 8-byte size_t, keys of length 8 are nothing but the index,
        // while those of 16 keep 8 random letters.
        std::memcpy(keys[i].data(), &i, std::min<size_t>(sizeof i, keys[i].size()));  // distinct
    }
    return keys;
}

struct ours {
    using set = basic_hash_set<std::string>;
    static void insert(set& s, std::string const& k) { s.insert(k); }
    // This set's find gives a position rather than an iterator, so a miss is recognised by
    // comparing with the end's position.
    static bool contains(set const& s, std::string const& k) { return s.find(k) != s.end().position(); }
};

struct absl_set {
    using set = absl::flat_hash_set<std::string>;
    static void insert(set& s, std::string const& k) { s.insert(k); }
    static bool contains(set const& s, std::string const& k) { return s.contains(k); }
};

struct std_set {
    using set = std::unordered_set<std::string>;
    static void insert(set& s, std::string const& k) { s.insert(k); }
    static bool contains(set const& s, std::string const& k) { return s.count(k) != 0; }
};

template <class Impl>
void bm_find(benchmark::State& state, bool hit) {
    init_core();
    auto keys = make_keys(state.range(0));
    typename Impl::set set;
    for (int i = 0; i < key_count; ++i) Impl::insert(set, keys[i]);
    // Hits probe keys 0 to 2047, which were inserted; misses probe 2048 to 4095, which were not.
    std::vector<std::string> probes(keys.begin() + (hit ? 0 : key_count), keys.begin() + (hit ? key_count : 2 * key_count));
    // Shuffled so that lookups do not follow insertion order, with a fixed seed so that each set
    // sees the same sequence.
    std::shuffle(probes.begin(), probes.end(), std::mt19937(1));
    for (auto _ : state)
        for (auto const& k : probes) benchmark::DoNotOptimize(Impl::contains(set, k));
    state.SetItemsProcessed(int64_t(state.iterations()) * key_count);
}

// Fixes the hit flag, because the registration below expects a function that takes the state
// alone.
template <class Impl>
void bm_find_hit(benchmark::State& state) {
    bm_find<Impl>(state, true);
}

template <class Impl>
void bm_find_miss(benchmark::State& state) {
    bm_find<Impl>(state, false);
}

// Fills an empty set, growth included.
template <class Impl>
void bm_insert(benchmark::State& state) {
    init_core();
    auto keys = make_keys(state.range(0));
    keys.resize(key_count);
    for (auto _ : state) {
        // Constructed and destroyed within the pass, so freeing the set is timed along with
        // filling it.
        typename Impl::set set;
        for (auto const& k : keys) Impl::insert(set, k);
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * key_count);
}

// The name must be a string literal, as it is joined to the prefix by literal concatenation. The
// last line leaves out its semicolon for the caller to supply.
#define HASH_SET_BENCHMARKS(impl, name)                                                                       \
    BENCHMARK(bm_find_hit<impl>)->Name("hash_set_find_hit/" name)->Arg(8)->Arg(16)->Arg(64)->Arg(1024);       \
    BENCHMARK(bm_find_miss<impl>)->Name("hash_set_find_miss/" name)->Arg(8)->Arg(16)->Arg(64)->Arg(1024);     \
    BENCHMARK(bm_insert<impl>)->Name("hash_set_insert/" name)->Arg(8)->Arg(16)->Arg(64)->Arg(1024)

HASH_SET_BENCHMARKS(ours, "ours");
HASH_SET_BENCHMARKS(absl_set, "absl");
HASH_SET_BENCHMARKS(std_set, "std");

}  // namespace
