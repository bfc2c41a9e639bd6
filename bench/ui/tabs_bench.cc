// Tab strips against a scrollable GtkNotebook in an offscreen window:
// adding the 200th tab (the batch, the tab made, layout, its animation
// started and one frame drawn; the tab then removed again, as the peer
// removes its page) against GTK appending and removing its 200th page with
// one draw; and one scroll step of a 500-tab strip in stacked mode (layout
// and a frame) against GTK's size allocation of a notebook of 500 tabs.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ui/bench_setup.h"
#include "bench/ui/gtk_notebook_peer.h"
#include "render/interface_settings.h"
#include "render/skia_render_context.h"
#include "tests/support/pinned_fonts.h"
#include "tests/ui/tabs/recording_scroller.h"
#include "ui/control/draw_control.h"
#include "ui/control/ui_clock.h"
#include "ui/label/label_control.h"
#include "ui/tabs/tabset_control.h"

namespace {

// The size of the visible part. A strip may be much wider than this, and frame_buffer::draw picks
// the 800 pixels to show.
int const width = 800, height = 40;

// When this returns false the state already carries the error, so the caller has to return at once
// without entering its timing loop.
bool fonts_ready(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return false;
    }
    return true;
}

bool gtk_started(benchmark::State& state) {
    if (gtk_ready()) return true;
    state.SkipWithError(("GTK cannot start: " + rig()->error()).c_str());
    return false;
}

// `count` is changed directly by the benchmarks, which then report the change through `strip`.
// `strip` is null until set_subscriber is called, so a tabset must have been made over this source
// before a benchmark uses it.
class label_tabs : public tabset_data_source {
public:
    explicit label_tabs(int count) : count(count) {}
    void set_subscriber(subscriber* s) override { strip = s; }
    SP<control> create_row_control(int row) override {
        return SP<control>(new label_control(substring("tab " + std::to_string(row))));
    }
    int row_count() override { return count; }
    // The first tab stays the selected one, so adding and removing the tab at the far end does not
    // move the selection.
    bool is_selected(int row) override { return row == 0; }

    int count;
    subscriber* strip = nullptr;
};

// The view's pixels through the software context.
struct frame_buffer {
    // Draws the 800 pixels of the control that start at x0. The shift by -x0 brings them to the
    // left edge of the buffer: with x0 = 45, the strip's 45 to 845 land on pixels 0 to 800.
    // Without the save and restore, the shifts of successive frames would add up.
    void draw(control* c, double x0) {
        drawing.save(false);
        drawing.translate(-x0, 0);
        draw_control(&drawing, c, {x0, 0, x0 + width, double(height)});
        drawing.restore();
    }
    // Must stay declared before `drawing`, whose initializer takes this vector's data pointer. The
    // vector must not be resized afterwards, and a copied frame_buffer would draw into the pixels
    // of the one it was copied from.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<std::size_t>(width) * height);
    skia_render_context drawing{nullptr, pixel_buffer{pixels.data(), width, height, width},
                                int_rect{{0, 0}, {width, height}}, 0, 1};
};

void toolkit_add_200th_tab(benchmark::State& state) {
    if (!fonts_ready(state)) return;
    ui_settings().animation_enabled = true;
    SP<label_tabs> model(new label_tabs(199));
    SP<tabset_control> strip(new tabset_control(nullptr, model, false));
    strip->set_frame({0, 0, double(width), double(height)});
    strip->layout_if_needed();
    frame_buffer frame;
    for (auto _ : state) {
        // The count changes before the notification, so that the source already answers for 200
        // rows if it is asked during the batch. Rows count from 0, so the 200th tab is row 199.
        model->count = 200;
        model->strip->begin_changes();
        model->strip->rows_inserted(199, 1, true, value());
        model->strip->end_changes();
        strip->layout_if_needed();
        // Steps the animations to a tenth of a second past the present, so the frame shows the new
        // tab's animation under way and not at its start, without waiting for real time to pass.
        double const now = ui_now_seconds() + 0.1;
        for (control* c = strip->first_child(); c; c = c->next_sibling()) c->step_animations(now);
        frame.draw(strip.get(), 0);
        // Back to 199 tabs, so that the next iteration adds the same row again. The removal is
        // inside the timed loop, as it is in the GTK peer; the explicit layout call that follows
        // it is the next iteration's, after the next insertion.
        model->count = 199;
        model->strip->begin_changes();
        model->strip->rows_removed(199, 1, false, value());
        model->strip->end_changes();
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

void gtk_append_200th_page(benchmark::State& state) {
    // The fonts are checked first, and when they fail GTK is not started at all.
    if (!fonts_ready(state) || !gtk_started(state)) return;
    void* notebook = gtk_peer_make_notebook(199, width, height);
    for (auto _ : state) gtk_peer_append_and_remove_page(notebook);
    gtk_peer_free_notebook(notebook);
}

void toolkit_stacked_scroll_step(benchmark::State& state) {
    if (!fonts_ready(state)) return;
    SP<label_tabs> model(new label_tabs(500));
    SP<tabset_control> strip(new tabset_control(nullptr, model, false));
    recording_scroller area;
    strip->set_scroll_container(&area);
    // The strip is made as wide as it asks to be for its 500 tabs, rather than 800, so that there
    // is something to scroll through.
    double const natural = strip->size_constraints(0, 0).preferred.x;
    strip->set_frame({0, 0, natural, double(height)});
    strip->layout_if_needed();
    frame_buffer frame;
    double x0 = 0;
    for (auto _ : state) {
        x0 += 15;
        // Keeps the visible part inside the strip. Were the strip 2,000 wide, x0 would climb by 15
        // to 1,200, where 1,200 + 800 just fits, and the next step would go back to 0.
        if (x0 + width > natural) x0 = 0;
        // No real scroll area is involved: the strip is told directly which part is visible, and
        // the same rectangle is passed for both arguments.
        strip->on_visible_rect_changed({x0, 0, x0 + width, double(height)}, {x0, 0, x0 + width, double(height)});
        frame.draw(strip.get(), x0);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

void gtk_allocate_500_tabs(benchmark::State& state) {
    if (!fonts_ready(state) || !gtk_started(state)) return;
    void* notebook = gtk_peer_make_notebook(500, width, height);
    int round = 0;
    // The width alternates between 800 and 799, because GTK skips the work for an allocation equal
    // to the last one.
    for (auto _ : state) gtk_peer_allocate_notebook(notebook, width - (round++ & 1));
    gtk_peer_free_notebook(notebook);
}

}  // namespace

BENCHMARK(toolkit_add_200th_tab)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(gtk_append_200th_page)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(toolkit_stacked_scroll_step)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(gtk_allocate_500_tabs)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
