/*
 * Measures hashing throughput from 8 bytes to 64 KiB for the project's two hashes, with XXH3 as
 * the yardstick for both. The input is a string of one repeated character, since the contents
 * matter less here than the length.
 */
#include <benchmark/benchmark.h>

#include <xxhash.h>

#include <string>

#include "core/hash_bytes.h"
#include "core/init_core.h"
#include "core/mx3.h"

namespace {

void bm_hash_bytes_ours(benchmark::State& state) {
    // Called before the first hash_bytes_64; the other two benchmarks hash without it.
    init_core();
    std::string data(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        // The bytes never change, so without this the compiler might hash them once and reuse the
        // result in later passes.
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(hash_bytes_64(data.data(), data.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_hash_bytes_xxh3(benchmark::State& state) {
    std::string data(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(XXH3_64bits(data.data(), data.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// The hash of machines without AES, on its own.
void bm_mx3_ours(benchmark::State& state) {
    std::string data(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(mx3_hash_bytes(data.data(), data.size(), 7));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(bm_hash_bytes_ours)->Name("hash_bytes_64/ours")->Arg(8)->Arg(16)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(bm_hash_bytes_xxh3)->Name("hash_bytes_64/xxh3")->Arg(8)->Arg(16)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(bm_mx3_ours)->Name("mx3_hash_bytes/ours")->Arg(8)->Arg(16)->Arg(64)->Arg(1024)->Arg(65536);
// The same XXH3 benchmark under a second name, so that mx3 has a rival listed beside it.
BENCHMARK(bm_hash_bytes_xxh3)->Name("mx3_hash_bytes/xxh3")->Arg(8)->Arg(16)->Arg(64)->Arg(1024)->Arg(65536);

}  // namespace
