// Moving a multi-caret selection over one edit at every caret: the batched
// list against shifting the whole set once per edit.

#include <benchmark/benchmark.h>

#include "tandril/text/token/selection/batched_edit_list.h"
#include "tandril/text/token/selection/selection_set.h"

namespace {

// N carets eight characters apart, and three characters typed at each, made
// from the last caret to the first as a command makes them.
struct typing_at_carets {
    explicit typing_at_carets(int64_t n) {
        for (int64_t i = 0; i < n; ++i) carets.push_back(SelectionRegion(i * 8 + 4, i * 8 + 4));
        for (int64_t i = n - 1; i >= 0; --i) edits.add(i * 8 + 4, 3, false);
    }
    SelectionSet carets;
    batched_edit_list edits;
};

void bm_batched_shift_ours(benchmark::State& state) {
    typing_at_carets const input(state.range(0));
    for (auto _ : state) {
        SelectionSet set = input.carets;
        set.apply_changes(input.edits, std::nullopt, true);
        benchmark::DoNotOptimize(set[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void bm_batched_shift_edit_by_edit(benchmark::State& state) {
    typing_at_carets const input(state.range(0));
    for (auto _ : state) {
        SelectionSet set = input.carets;
        for (batched_edit const& e : input.edits.entries())
            set.shift_for_insert(e.position, e.length_change(), e.stay(), true);
        benchmark::DoNotOptimize(set[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(bm_batched_shift_ours)->Name("selection_set_batched_shift/ours")->Arg(100)->Arg(10000);
BENCHMARK(bm_batched_shift_edit_by_edit)->Name("selection_set_batched_shift/edit_by_edit")->Arg(100)->Arg(10000);

}  // namespace
