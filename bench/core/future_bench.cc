#include <benchmark/benchmark.h>

#include <future>
#include <string>

#include "core/future.h"

namespace {

// One value handed from a promise to its future on the same thread: make
// the pair, attach (ours) or wait (std), set.
void bm_future_handoff_ours(benchmark::State& state) {
    std::string const text(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        promise<std::string> p;
        size_t seen = 0;
        p.get_future().then([&seen](std::string const& v) { seen = v.size(); });
        p.set_value(text);
        benchmark::DoNotOptimize(seen);
    }
}

void bm_future_handoff_std(benchmark::State& state) {
    std::string const text(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        std::promise<std::string> p;
        std::future<std::string> f = p.get_future();
        p.set_value(text);
        size_t seen = f.get().size();
        benchmark::DoNotOptimize(seen);
    }
}

BENCHMARK(bm_future_handoff_ours)->Name("future_handoff/ours")->Arg(8)->Arg(100);
BENCHMARK(bm_future_handoff_std)->Name("future_handoff/std")->Arg(8)->Arg(100);

}  // namespace
