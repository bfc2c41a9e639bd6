// The table control's side of the list benchmarks (bench/ui/rows/gtk/ has
// the GTK 3 peer, a GtkTreeView over a GtkListStore): one frame of a
// 100,000-row table of labels scrolled 97 pixels and drawn in software at
// 1280 x 800, reloading every row, and 10,000 shift- and ctrl-clicks on a
// 1,000,000-row selection. This program links no GTK, whose own copies of
// the text libraries would sit beside the ones the render library binds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/ui/rows/click_sequence.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "render/skia_render_context.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/draw_control.h"
#include "ui/label/label_control.h"
#include "ui/rows/table_control.h"
#include "ui/rows/table_selection.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

int const rows = 100000, width = 1280, height = 800;

class label_rows : public table_data_source {
public:
    // The subscriber is dropped because these rows do not change during a run; table_reload calls
    // reload() on the table itself instead of going through a notification.
    void set_subscriber(subscriber*) override {}
    SP<control> create_row_control(int row) override {
        return SP<control>(new label_control(substring("label " + std::to_string(row))));
    }
    int row_count() override { return rows; }
};

// `table` and `area` are borrowed pointers. The constructor's own references end when it returns,
// so the area must be attached to the window `w` before then, and the window must outlive any use
// of the two pointers.
struct shown_table {
    shown_table() {
        SP<table_control> t(new table_control(SP<table_data_source>(new label_rows), "", "", false));
        table = t.get();
        SP<scroll_area_control> a(new scroll_area_control(table, table));
        area = a.get();
        // The clock stands still at 0 and scrolling is set not to animate, so what a frame shows
        // depends on the offset asked for and not on how long the frames before it took.
        area->clock = [] { return 0.0; };
        area->animate_scrolling = false;
        area->set_frame({0, 0, width, height});
        w.attach_root(area);
        area->layout_if_needed();
    }
    fake_window w;
    table_control* table;
    scroll_area_control* area;
};

void table_scroll_frame(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return;
    }
    shown_table shown;
    // The context below draws straight into this vector's memory, so the vector must not be
    // resized or destroyed while the context is in use. It holds 1280 * 800 = 1,024,000 pixels.
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
    skia_render_context context(nullptr, pixel_buffer{pixels.data(), width, height, width},
                                int_rect{{0, 0}, {width, height}}, 0, 1);
    double y = 0;
    // The largest offset at which the content still fills the view.
    double const end = shown.area->scroll_extent().y - height;
    for (auto _ : state) {
        // The offset advances before it is used, so the first timed frame is at 97 and not at 0. A
        // step that would pass the end goes back to the top: were `end` 200, the offsets would run
        // 97, 194, 0, 97.
        y = y + 97 > end ? 0 : y + 97;
        shown.area->scroll_to({0, y}, false, true);
        shown.area->layout_if_needed();
        // White is painted first because the buffer still holds the last frame. The ink count
        // after the loop relies on it too, since it takes any pixel that is not exactly white for
        // text.
        context.fill_rect(rect_style(0xffffffffu), {0, 0, width, height});
        draw_control(&context, shown.area, {0, 0, width, height});
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["row_controls"] = shown.table->slot_count();
    // Shows that the frames drew text, not an empty view.
    state.counters["inked_pixels"] = static_cast<double>(
        std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0xffffffffu; }));
}

// Times a reload together with the layout that follows it. Nothing is drawn, so the figure holds
// no painting.
void table_reload(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return;
    }
    shown_table shown;
    for (auto _ : state) {
        shown.table->reload();
        shown.area->layout_if_needed();
    }
}

// Supplies a row count and nothing else. No table, data source or row control exists in this
// benchmark, so the clicks measure the selection alone.
class million_rows : public table_selection::handler {
public:
    int row_count() override { return selection_rows; }
};

// Builds the event of a single click with button 1. The y field carries the row number, not a
// pixel position; the row is also passed to on_row_input beside the event.
input_event click(int row, uint32_t modifiers) {
    input_event e;
    e.kind = mouse_button;
    e.data.mouse_button.y = row;
    e.data.mouse_button.button = 1;
    e.data.mouse_button.clicks = 1;
    e.data.mouse_button.modifiers = modifiers;
    return e;
}

void table_selection_clicks(benchmark::State& state) {
    std::vector<selection_click> const clicks = make_click_sequence();
    // The events are built before the loop so that their construction is not timed. events[i]
    // belongs to clicks[i], and the two must stay the same length and order.
    std::vector<input_event> events;
    for (selection_click const& c : clicks) {
        events.push_back(click(c.row, c.adds_range ? key_modifier::shift | key_modifier::ctrl : key_modifier::ctrl));
    }
    // Declared before the selection, which is given a pointer to it, so that it is destroyed after
    // the selection.
    million_rows model;
    table_selection selection;
    selection.set_handler(&model);
    for (auto _ : state) {
        // Resets the selection off the clock, so that an iteration starts with no ranges and the
        // middle row current. Otherwise it would begin with the ranges the last one left, and the
        // iterations would not do equal work.
        state.PauseTiming();
        selection.clear();
        selection.set_current(selection_rows / 2);
        state.ResumeTiming();
        for (std::size_t i = 0; i < clicks.size(); ++i) selection.on_row_input(clicks[i].row, events[i]);
        benchmark::DoNotOptimize(selection.ranges());
    }
}

}  // namespace

BENCHMARK(table_scroll_frame)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(table_reload)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(table_selection_clicks)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); });

int main(int argc, char** argv) { return run_benchmarks_interleaved(argc, argv); }
