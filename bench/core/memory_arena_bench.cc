/*
 * Times the same 10,000 small allocations from memory_arena and from the standard monotonic buffer
 * resource. Each arena is built and destroyed inside the timed iteration, so getting and releasing
 * its blocks counts too.
 */
#include <benchmark/benchmark.h>

#include <memory_resource>

#include "core/memory_arena.h"

namespace {

// Many small allocations of varying size, then everything freed at once.
constexpr int allocations = 10000;

// Gives 8 to 64 bytes without a random generator in the timed loop: i = 8 gives 64, i = 9 gives
// 14.
unsigned long size_of(int i) { return 8 + (i * 7) % 57; }

void bm_alloc_ours(benchmark::State& state) {
    for (auto _ : state) {
        memory_arena arena;
        arena.set_block_size(4096, 1 << 20);  // the peer's growth
        for (int i = 0; i < allocations; ++i) benchmark::DoNotOptimize(arena.alloc(8, size_of(i)));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * allocations);
}

void bm_alloc_pmr(benchmark::State& state) {
    for (auto _ : state) {
        std::pmr::monotonic_buffer_resource arena(4096);
        for (int i = 0; i < allocations; ++i) benchmark::DoNotOptimize(arena.allocate(size_of(i), 8));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * allocations);
}

BENCHMARK(bm_alloc_ours)->Name("memory_arena_alloc/ours");
BENCHMARK(bm_alloc_pmr)->Name("memory_arena_alloc/pmr");

}  // namespace
