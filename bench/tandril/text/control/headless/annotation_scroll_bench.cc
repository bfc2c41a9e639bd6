// Scrolling a screen of 100 lines one line a frame, each frame a wheel event
// routed through the window's tree, the layout pass and one paint of the
// window: with an annotation on every line of the text, and the same screen
// without annotations.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/tandril/text/control/headless/drawn_control.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tests/support/median_and_tail.h"

namespace {

constexpr int lines = 400;
constexpr int shown_lines = 100;

// One region set with an annotation at the start of every line, added as
// a plug-in adds it.
void annotate_every_line(control_bench::drawn_control& shown) {
    SP<region_annotations> notes(new region_annotations);
    notes->callbacks = SP<region_annotation_callbacks>(new region_annotation_callbacks);
    region_entry entry;
    for (int line = 0; line < lines; ++line) {
        int64_t const point = shown.buffer->text_point(line, 0, true);
        entry.regions.add(SelectionRegion(point, point));
        notes->entries.push_back({point, "<b>note</b> " + std::to_string(line), line + 1});
    }
    entry.annotations = notes;
    entry.flags = region_has_annotations;
    shown.view->regions()[1] = entry;
    // What the plug-in request that adds regions asks of the control.
    shown.control->invalidate();
    shown.control->mark_dirty(tandril_text_control::dirty_annotations);
    shown.control->set_needs_layout();
}

void scroll_frames(benchmark::State& state, bool annotated) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    double const step = control_bench::drawn_control(U"x\n", 100, 100).line_height();
    control_bench::drawn_control shown(control_bench::numbered_lines(lines), 1000,
                                       static_cast<int>(step * shown_lines));
    if (annotated) annotate_every_line(shown);
    shown.paint();
    state.counters["inked_pixels"] = shown.inked_pixels();
    state.counters["inline_annotations"] = static_cast<double>(shown.control->inline_annotations().size());
    // Down to the screen showing the last lines, then back up, and so on.
    double const bottom = (lines - shown_lines) * step;
    double direction = 1;
    for (auto _ : state) {
        if (shown.scrolled() >= bottom) direction = -1;
        if (shown.scrolled() <= 0) direction = 1;
        shown.wheel(direction * step);
        shown.paint();
        benchmark::DoNotOptimize(shown.pixels.data());
    }
    if (shown.scrolled() == 0 && direction > 0) state.SkipWithError("the wheel did not scroll the text");
    // The last frame's, so that frames scrolled into blank space show.
    state.counters["last_inked_pixels"] = shown.inked_pixels();
}

void scroll_without_annotations(benchmark::State& state) { scroll_frames(state, false); }
void scroll_with_an_annotation_on_every_line(benchmark::State& state) { scroll_frames(state, true); }

BENCHMARK(scroll_without_annotations)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 7);
});
BENCHMARK(scroll_with_an_annotation_on_every_line)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 7);
});

}  // namespace
