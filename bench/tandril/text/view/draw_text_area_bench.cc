// One paint of a screen of a 15 MB text of 388,000 identical lines with
// their repeated word selected, after the first paint has filled the
// occurrence cache. The peer searches the visible text alone for the whole
// word on every paint: what a view without the cache would pay.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/draw_text_area.h"
#include "tests/support/median_and_tail.h"

namespace {

// One line holds the word once, so this is also the number of places where it occurs in the text.
constexpr int64_t line_count = 388'000;
// 39 characters with the line feed: about 15 MB in all.
constexpr char line[] = "    total = total + value * factor;  \n";
// Four spaces and the 16 characters of "total = total + " come before the word, which puts it at
// columns 20 to 25. A change to the line has to be followed here.
constexpr int64_t word_start = 20;  // "value"
constexpr int64_t word_length = 5;
// The row at the top of the viewport, a little past the middle, so the paint has plenty of text
// above and below it.
constexpr int64_t first_row = 200'000;

// The loader and the fonts are declared ahead of the buffer and the view that are given their
// addresses, so they are destroyed after them.
struct screen {
    screen() {
        init_core();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        std::u32string text;
        std::u32string const one = convert_utf8_to_utf32(substring(line));
        text.reserve(one.size() * line_count);
        for (int64_t i = 0; i < line_count; ++i) text += one;
        buffer->insert(0, u32substring(text), true, false);
        view = buffer->create_view(&fonts, false);
        // With wrapping off, a line takes one row, and a row's height in the text is simply its
        // number times the line height, as computed for y below.
        view->get_settings()->set("word_wrap", value::make_bool(false));
        view->get_settings()->notify_changed();
        view->viewport_size = {800, 600};
        double const y = static_cast<double>(first_row) * view->line_height().first;
        view->set_viewport_state({0, y}, {0, y});
        // Three rows below the top, so the selected word is on screen: row 200,003, columns 20 to
        // 25.
        int64_t const word = buffer->text_point(first_row + 3, word_start, true);
        view->edit_selection() = SelectionSet(SelectionRegion(word, word + word_length));
        // This is the paint that fills the cache. If it leaves no occurrences, the later paints
        // would not measure what they are meant to, so the run stops.
        draw_text_area(*view, nullptr, {0, 0, 800, 600}, true);
        if (!view->renderer || view->view_selection->occurrences.empty()) std::abort();
    }

    SyntaxLoader loader;
    MockFontFactory fonts;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

// Built on first use and shared by both benchmarks, so loading the text and the first paint stay
// outside their loops.
screen& shared_screen() {
    static screen s;
    return s;
}

void bm_draw_text_area_after_first_paint(benchmark::State& state) {
    screen& s = shared_screen();
    // Neither the text, the selection nor the scroll position changes between paints, so the
    // occurrences found by the first one still apply.
    for (auto _ : state) draw_text_area(*s.view, nullptr, {0, 0, 800, 600}, true);
    state.counters["occurrences"] =
        static_cast<double>(s.view->view_selection->occurrences.size());
}

void bm_search_of_visible_text(benchmark::State& state) {
    screen& s = shared_screen();
    std::u32string const pattern = U"\\bvalue\\b";
    size_t found = 0;
    for (auto _ : state) {
        // The visible region is asked for again in each pass, as a paint would have to, and counts
        // towards the time.
        SelectionSet const visible(s.view->visible_region());
        result<SelectionSet> matches = s.buffer->find_all_within(pattern, 0, visible, nullptr, nullptr);
        // A failed search counts as zero matches, which then shows in the counter.
        found = matches ? matches->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["occurrences"] = static_cast<double>(found);
}

}  // namespace

BENCHMARK(bm_draw_text_area_after_first_paint)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 15);
});
BENCHMARK(bm_search_of_visible_text)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 15);
});
