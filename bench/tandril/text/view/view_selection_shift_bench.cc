// One character typed at 10,000 carets, as one batch of edits, while the
// view selection also holds 1,000 folds, 10,000 named regions (some kept in
// front of insertions, some with annotations) and an active snippet with
// its field regions and tracked points. The peer shifts the carets alone
// with the selection set's batch shifting: the floor of any multi-caret
// keystroke.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"

namespace {

constexpr int64_t carets = 10'000;
constexpr int64_t spacing = 100;
constexpr int64_t folds = 1'000;
constexpr int64_t region_sets = 10;
constexpr int64_t regions_per_set = 1'000;

SelectionSet caret_set() {
    SelectionSet set;
    for (int64_t i = 0; i < carets; ++i) set.add(SelectionRegion(i * spacing + 10, i * spacing + 10));
    return set;
}

// The keystroke: one character before every caret, from the last one down.
void typed_at(SelectionSet const& at, batched_edit_list* edits) {
    edits->clear();
    for (size_t i = at.size(); i-- > 0;) edits->add(at[i].begin(), 1, false);
}

void fill(TextBufferSelection& view) {
    view.selection = caret_set();
    SelectionSet folded;
    for (int64_t i = 0; i < folds; ++i) folded.add(SelectionRegion(i * spacing * 10 + 40, i * spacing * 10 + 80));
    view.set_folds(SP<FoldData>(new FoldData(folded)));
    for (int64_t s = 0; s < region_sets; ++s) {
        region_entry entry;
        for (int64_t i = 0; i < regions_per_set; ++i) {
            int64_t const at = (i * region_sets + s) * spacing / region_sets + 5;
            entry.regions.add(SelectionRegion(at, at + 3));
        }
        if (s % 2 == 1) entry.flags |= region_keep_before_insert;
        if (s % 3 == 0) {
            entry.annotations = SP<region_annotations>(new region_annotations);
            for (int64_t i = 0; i < 100; ++i) entry.annotations->entries.push_back({i * spacing * 10 + 7, "note", i});
        }
        view.regions[static_cast<uint32_t>(s + 100)] = std::move(entry);
    }
    std::vector<int64_t> points;
    for (int64_t i = 0; i < 8; ++i) points.push_back(i * spacing + 8 + (i % 2) * 4);
    uint32_t const first = view.tracked_points.add(points);
    for (uint32_t f = 0; f < 4; ++f) view.snippet_fields.set(f, {first + 2 * f, first + 2 * f + 1});
    for (int64_t i = 0; i < 4; ++i) view.field_regions.add(SelectionRegion(i * spacing + 8, i * spacing + 12));
}

void bm_view_selection_keystroke(benchmark::State& state) {
    init_core();
    SyntaxLoader loader;
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
    SP<TextBufferSelection> view = buffer->create_selection();
    fill(*view);
    batched_edit_list edits;
    for (auto _ : state) {
        typed_at(view->selection, &edits);
        view->shift_batch(edits);
    }
    benchmark::DoNotOptimize(view->selection.size());
    state.counters["carets"] = static_cast<double>(view->selection.size());
}

void bm_selection_set_keystroke(benchmark::State& state) {
    SelectionSet selection = caret_set();
    batched_edit_list edits;
    for (auto _ : state) {
        typed_at(selection, &edits);
        selection.apply_changes(edits, std::nullopt, true);
    }
    benchmark::DoNotOptimize(selection.size());
    state.counters["carets"] = static_cast<double>(selection.size());
}

// The slowest repetition, as the tail beside the median.
double slowest(std::vector<double> const& times) { return *std::max_element(times.begin(), times.end()); }

// Each repetition types into a fresh selection: a fixed count of
// keystrokes keeps the texts under them alike.
BENCHMARK(bm_view_selection_keystroke)->Iterations(200)->Repetitions(9)->ComputeStatistics("max", slowest);
BENCHMARK(bm_selection_set_keystroke)->Iterations(200)->Repetitions(9)->ComputeStatistics("max", slowest);

}  // namespace
