// Per-edit cost of the change tracker on a 10 MB reference at its start,
// middle and end (argument: the edit position in percent of the text).
// Offsets are validated lazily, so the cost should not grow with the
// distance from the start.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "tandril/text/token/changes/change_tracker.h"

namespace {

constexpr uint64_t reference_size = 10'000'000;
constexpr uint64_t scattered_changes = 1'000;

std::u32string make_reference() {
    std::u32string text(reference_size, U'a');
    for (uint64_t i = 0; i < reference_size; ++i)
        text[i] = i % 61 == 60 ? U'\n' : static_cast<char32_t>(U'a' + i % 26);
    return text;
}

std::u32string const& reference() {
    static std::u32string const text = make_reference();
    return text;
}

// An edit position away from the scattered changes.
uint64_t position_at(int64_t percent) {
    uint64_t const p = reference_size * static_cast<uint64_t>(percent) / 100;
    return std::min<uint64_t>(std::max<uint64_t>(p, 500), reference_size - 500);
}

// Typing: one character after another at the same place.
void bm_typing_ours(benchmark::State& state) {
    std::u32string const& text = reference();
    ChangeTracker tracker;
    tracker.reset(text.size());
    uint64_t cursor = position_at(state.range(0));
    char32_t const after = text[cursor];
    char32_t before = text[cursor - 1];
    char32_t const typed = U'x';
    for (auto _ : state) {
        tracker.insert(cursor, &typed, &typed + 1, before, after);
        before = typed;
        ++cursor;
    }
    benchmark::DoNotOptimize(tracker.pieces().size());
}

// A change and its undo at one place, with a thousand other changes spread
// over the text, so every edit splits and re-joins spans among many pieces.
void bm_change_and_undo_ours(benchmark::State& state) {
    std::u32string text = reference();
    ChangeTracker tracker;
    tracker.reset(text.size());
    std::u32string const replacement = U"Q\nQ";
    for (uint64_t i = 0; i < scattered_changes; ++i) {
        uint64_t const p = i * (reference_size / scattered_changes) + 5;
        tracker.replace(p, 3, &text[p], &text[p] + 3, replacement.data(), replacement.data() + 3, text[p - 1],
                        text[p + 3]);
        text.replace(p, 3, replacement);
    }
    uint64_t const p = position_at(state.range(0));
    char32_t const original = text[p];
    char32_t const changed = U'#';
    for (auto _ : state) {
        tracker.replace(p, 1, &original, &original + 1, &changed, &changed + 1, text[p - 1], text[p + 1]);
        tracker.replace(p, 1, &changed, &changed + 1, &original, &original + 1, text[p - 1], text[p + 1]);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    benchmark::DoNotOptimize(tracker.pieces().size());
}

BENCHMARK(bm_typing_ours)->Name("change_tracker_typing/ours")->Arg(0)->Arg(50)->Arg(100);
BENCHMARK(bm_change_and_undo_ours)->Name("change_tracker_change_and_undo/ours")->Arg(0)->Arg(50)->Arg(100);

}  // namespace
