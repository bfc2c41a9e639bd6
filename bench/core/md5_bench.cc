#include <benchmark/benchmark.h>

#include <string>

#include "core/md5.h"

namespace {

// No peer digest library is linked into the benchmarks; this tracks our own
// throughput.
void bm_md5_ours(benchmark::State& state) {
    std::string data(static_cast<size_t>(state.range(0)), 'x');
    char hex[33];
    for (auto _ : state) {
        md5_hex(data.data(), static_cast<int>(data.size()), hex);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(bm_md5_ours)->Name("md5_hex/ours")->Arg(64)->Arg(4096);

}  // namespace
