// Showing the inline diff of a 2,000-line hunk: "toggle_inline_diff" and the
// repaint that follows, the old lines in their phantom control; against the
// same screen without phantoms, laid out and painted again. Hiding the hunk
// between runs is not timed.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/tandril/text/control/headless/drawn_control.h"
#include "tests/support/median_and_tail.h"

namespace {

constexpr int lines = 2400;
constexpr int hunk_first = 200, hunk_lines = 2000, new_lines = 20;

// The text differs from its reference in one hunk: 2,000 old lines became
// 20 new ones. The caret at the hunk's first line, the screen at its end,
// where the old lines show.
struct changed_screen {
    changed_screen() : shown(control_bench::numbered_lines(lines), 1000, 800) {
        TextBuffer& buffer = *shown.buffer;
        buffer.reset_reference_document();
        SelectionRegion run(buffer.text_point(hunk_first, 0, true), buffer.text_point(hunk_first + hunk_lines, 0, true));
        buffer.erase(run);
        buffer.insert(run.begin(), control_bench::numbered_lines(new_lines, "a lazy dog sleeps under the tree"), true,
                      false);
        int64_t const caret = buffer.text_point(hunk_first, 0, true);
        shown.view->edit_selection() = SelectionSet(SelectionRegion(caret, caret));
        int64_t const end = buffer.text_point(hunk_first + new_lines, 0, true);
        shown.scroll_to(shown.view->text_to_layout(end).y - 10 * shown.line_height());
        shown.paint();
    }

    bool toggle() { return shown.control->run_command("toggle_inline_diff", value(), nullptr); }

    control_bench::drawn_control shown;
};

void show_the_inline_diff(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    changed_screen screen;
    for (auto _ : state) {
        screen.toggle();
        screen.shown.paint();
        state.PauseTiming();
        state.counters["phantom_controls"] = static_cast<double>(screen.shown.control->phantom_wrappers().size());
        state.counters["inked_pixels"] = screen.shown.inked_pixels();
        screen.toggle();
        screen.shown.paint();
        state.ResumeTiming();
    }
    if (state.counters["phantom_controls"] == 0) state.SkipWithError("the hunk showed no phantom");
}

void repaint_without_phantoms(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    changed_screen screen;
    for (auto _ : state) {
        screen.shown.control->mark_dirty(tandril_text_control::dirty_carets | tandril_text_control::dirty_phantoms |
                                         tandril_text_control::dirty_annotations);
        screen.shown.paint();
        benchmark::DoNotOptimize(screen.shown.pixels.data());
    }
    state.counters["inked_pixels"] = screen.shown.inked_pixels();
}

BENCHMARK(show_the_inline_diff)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 7);
});
BENCHMARK(repaint_without_phantoms)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 7);
});

}  // namespace
