// Laying out and drawing 10,000 controls (through the recording context),
// and routing one pointer move through a 12-level tree, against GTK 3
// allocating and drawing, and delivering a motion event through, trees of
// GtkBox and GtkDrawingArea widgets of the same shape in an offscreen
// window. Both sides lay out anew each round, the window width changing
// by one pixel so every row and cell gets a new size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/ui/bench_setup.h"
#include "core/init_core.h"
#include "platform/interfaces/input_event.h"
#include "render/render_context.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "ui/control/control.h"
#include "ui/control/draw_control.h"
#include "ui/control/routing.h"

namespace {

int const rows = 100, columns = 100, width = 1000, height = 1000;

// Lines its children up in equal shares along one axis.
class share_container : public control {
public:
    explicit share_container(bool horizontal) : horizontal(horizontal) {}
    void layout() override {
        int count = 0;
        for (control* c = first_child(); c; c = c->next_sibling()) ++count;
        rect const b = bounds();
        double const step = (horizontal ? b.x1 : b.y1) / std::max(count, 1);
        int i = 0;
        for (control* c = first_child(); c; c = c->next_sibling(), ++i) {
            c->set_frame(horizontal ? rect{i * step, 0, (i + 1) * step, b.y1} : rect{0, i * step, b.x1, (i + 1) * step});
        }
    }
    bool horizontal;
};

class filled_cell : public control {
public:
    void draw(px_render_context* context, rect clip) override { context->fill_rect(rect_style(0xff808080u), clip); }
    bool draws_outside_frame() override { return false; }
};

void toolkit_layout_and_draw(benchmark::State& state) {
    init_core();
    SP<share_container> root(new share_container(false));
    for (int r = 0; r < rows; ++r) {
        SP<share_container> row(new share_container(true));
        for (int c = 0; c < columns; ++c) row->add_child(SP<control>(new filled_cell).get());
        root->add_child(row.get());
    }
    int round = 0;
    for (auto _ : state) {
        double const w = width - (round++ & 1);
        root->set_frame({0, 0, w, height});
        root->layout_if_needed();
        recording_render_context context;
        context.log.reserve(6 * rows * columns);
        draw_control(&context, root.get(), {0, 0, w, height});
        benchmark::DoNotOptimize(context.log.data());
    }
}

void gtk_allocate_and_draw(benchmark::State& state) {
    if (!gtk_ready()) {
        state.SkipWithError(("GTK cannot start: " + rig()->error()).c_str());
        return;
    }
    void* grid = gtk_peer_make_grid(rows, columns, width, height);
    for (auto _ : state) gtk_peer_layout_and_draw(grid);
    gtk_peer_free(grid);
}

void toolkit_route_pointer_move(benchmark::State& state) {
    init_core();
    // Every level holds a small cell beside the next level; the pointer
    // rests on the innermost cell.
    SP<control> root(new control);
    root->set_frame({0, 0, 400, 400});
    control* parent = root.get();
    for (int level = 0; level < 10; ++level) {
        SP<control> side(new control);
        side->set_frame({0, 0, 4, 4});
        parent->add_child(side.get());
        SP<control> next(new control);
        next->set_frame({4, 4, 400 - level * 8.0, 400 - level * 8.0});
        parent->add_child(next.get());
        parent = next.get();
    }
    SP<control> leaf(new control);
    leaf->set_frame({0, 0, 20, 20});
    parent->add_child(leaf.get());
    input_event move;
    move.kind = mouse_move;
    move.data.mouse_move.x = move.data.mouse_move.y = 42;
    for (auto _ : state) {
        benchmark::DoNotOptimize(route_pointer_message(message_input, &move, root.get(), 42, 42));
    }
}

void gtk_deliver_pointer_move(benchmark::State& state) {
    if (!gtk_ready()) {
        state.SkipWithError(("GTK cannot start: " + rig()->error()).c_str());
        return;
    }
    void* chain = gtk_peer_make_chain(12, 400, 400);
    int seen = 0;
    for (auto _ : state) seen = gtk_peer_move_pointer(chain);
    state.counters["widgets_reached"] = seen;
    gtk_peer_free(chain);
}

}  // namespace

BENCHMARK(toolkit_layout_and_draw)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(gtk_allocate_and_draw)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(toolkit_route_pointer_move)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(gtk_deliver_pointer_move)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
