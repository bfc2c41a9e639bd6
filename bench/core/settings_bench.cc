#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "core/settings.h"

namespace {

// One announcement to N listeners that each bump a counter: what the walk
// that tolerates changes under it costs over a plain loop that does not.
void bm_listener_walk_ours(benchmark::State& state) {
    SP<settings> layer(new settings);
    long calls = 0;
    for (int i = 0; i < state.range(0); ++i) layer->add_on_change(&calls, [&calls] { ++calls; });
    for (auto _ : state) layer->notify_changed();
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_listener_walk_std(benchmark::State& state) {
    std::vector<std::function<void()>> listeners;
    long calls = 0;
    for (int i = 0; i < state.range(0); ++i) listeners.emplace_back([&calls] { ++calls; });
    for (auto _ : state) {
        for (std::size_t i = 0; i < listeners.size(); ++i) listeners[i]();
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(bm_listener_walk_ours)->Name("listener_walk/ours")->Arg(4)->Arg(64);
BENCHMARK(bm_listener_walk_std)->Name("listener_walk/std")->Arg(4)->Arg(64);

}  // namespace
