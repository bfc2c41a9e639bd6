// Scrolling a screen of 100 lines one line a frame, each frame a wheel event
// routed through the window's tree, the layout pass and one paint of the
// window: with an annotation on every line of the text, and the same screen
// without annotations. The last benchmark scrolls both screens in turn in
// the same rounds and reports the rounds' ratios, so that a shared, noisy
// machine slows both alike.

#include <benchmark/benchmark.h>

#include <time.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// A screen of the text, scrolled one line a frame down to the screen showing
// the last lines, then back up, and so on.
struct scrolled_screen {
    explicit scrolled_screen(bool annotated)
        : step(control_bench::drawn_control(U"x\n", 100, 100).line_height()),
          shown(control_bench::numbered_lines(lines), 1000, static_cast<int>(step * shown_lines)),
          bottom((lines - shown_lines) * step) {
        if (annotated) annotate_every_line(shown);
        shown.paint();
    }
    void frame() {
        if (shown.scrolled() >= bottom) direction = -1;
        if (shown.scrolled() <= 0) direction = 1;
        shown.wheel(direction * step);
        shown.paint();
        benchmark::DoNotOptimize(shown.pixels.data());
    }
    bool scrolled() { return shown.scrolled() > 0 || direction < 0; }

    double const step;
    control_bench::drawn_control shown;
    double const bottom;
    double direction = 1;
};

void scroll_frames(benchmark::State& state, bool annotated) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    scrolled_screen screen(annotated);
    state.counters["inked_pixels"] = screen.shown.inked_pixels();
    state.counters["inline_annotations"] = static_cast<double>(screen.shown.control->inline_annotations().size());
    for (auto _ : state) screen.frame();
    if (!screen.scrolled()) state.SkipWithError("the wheel did not scroll the text");
    // The last frame's, so that frames scrolled into blank space show.
    state.counters["last_inked_pixels"] = screen.shown.inked_pixels();
}

double thread_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The machine's load over the last minute.
double load_average() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// CPU seconds of `frames` frames of the screen.
double time_frames(scrolled_screen& screen, int frames) {
    double const start = thread_seconds();
    for (int i = 0; i < frames; ++i) screen.frame();
    return thread_seconds() - start;
}

// Both screens in every round, in the same order, so that every timed run
// follows a run of the other screen (alternating which goes first put two
// runs of one screen side by side at every other round boundary: that
// screen found its memory warm, and two plain screens already differed by
// 6 to 9% at the 90th percentile); the median and 90th percentile of the
// rounds' ratios of annotated to plain frame time.
void annotated_over_plain_each_round(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    constexpr int rounds = 241;
    constexpr int frames = 10;
    scrolled_screen plain(false);
    scrolled_screen annotated(true);
    std::vector<double> ratios, plain_seconds, annotated_seconds;
    double const load_before = load_average();
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            double const p = time_frames(plain, frames);
            double const a = time_frames(annotated, frames);
            plain_seconds.push_back(p / frames);
            annotated_seconds.push_back(a / frames);
            ratios.push_back(a / p);
        }
    }
    if (!plain.scrolled() || !annotated.scrolled()) return state.SkipWithError("the wheel did not scroll the text");
    state.counters["ratio_median"] = at_percent(ratios, 50);
    state.counters["ratio_p90"] = at_percent(ratios, 90);
    state.counters["plain_frame_us"] = at_percent(plain_seconds, 50) * 1e6;
    state.counters["annotated_frame_us"] = at_percent(annotated_seconds, 50) * 1e6;
    state.counters["load_before"] = load_before;
    state.counters["load_after"] = load_average();
}

void scroll_without_annotations(benchmark::State& state) { scroll_frames(state, false); }
void scroll_with_an_annotation_on_every_line(benchmark::State& state) { scroll_frames(state, true); }

BENCHMARK(scroll_without_annotations)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 7);
});
BENCHMARK(scroll_with_an_annotation_on_every_line)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 7);
});

BENCHMARK(annotated_over_plain_each_round)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
