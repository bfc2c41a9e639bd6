// Measuring and placing a column of 10,000 labels and a 50 x 50 grid of
// labels, against GTK 3 measuring and allocating a GtkBox of 10,000
// GtkLabels and a 50 x 50 GtkGrid of GtkLabels in an offscreen window.
// Both sides measure and lay out anew each round, the width changing by
// one pixel; both keep their shaped text between rounds.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ui/bench_setup.h"
#include "bench/ui/gtk_container_peer.h"
#include "tests/support/pinned_fonts.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"
#include "ui/layout/linear_container_control.h"

namespace {

int const label_count = 10000, grid_side = 50, width = 800;

// SkipWithError only marks the run as skipped and does not leave the benchmark, so callers must
// return at once on false.
bool fonts_ready(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return false;
    }
    return true;
}

SP<control> numbered_label(int n) { return SP<control>(new label_control(substring("label " + std::to_string(n)))); }

// Times one measuring and one layout per round. The width goes 800, 799, 800 and so on, so no
// round repeats the width of the one before it. The height given to the frame is the one just
// measured at that width, so the measuring has to come first.
template <class Container>
void measure_and_lay_out(benchmark::State& state, Container* root) {
    int round = 0;
    for (auto _ : state) {
        double const w = width - (round++ & 1);
        vec2 const size = root->size_constraints(w, 0).preferred;
        root->set_frame({0, 0, w, size.y});
        // Marked explicitly so that layout_if_needed has work to do in each round.
        root->set_needs_layout();
        root->layout_if_needed();
        benchmark::DoNotOptimize(root->first_child());
    }
}

void toolkit_label_column(benchmark::State& state) {
    if (!fonts_ready(state)) return;
    SP<linear_container_control> column(new linear_container_control(0));
    // The index is the current child count, so each label goes in after the last one.
    for (int i = 0; i < label_count; ++i) column->insert_child(numbered_label(i).get(), column->children().size());
    measure_and_lay_out(state, column.get());
}

void toolkit_label_grid(benchmark::State& state) {
    if (!fonts_ready(state)) return;
    SP<grid_container_control> grid(new grid_container_control(grid_side, grid_side));
    for (int r = 0; r < grid_side; ++r) {
        // Numbers run row by row from 0 to 2499: row 1, column 2 gives 1 * 50 + 2 = 52.
        for (int c = 0; c < grid_side; ++c) grid->add_child(numbered_label(r * grid_side + c).get(), r, c, 0);
    }
    measure_and_lay_out(state, grid.get());
}

// Takes over the container and frees it after the last round, so callers must not use it again.
// The height of 0 makes the peer fall back to the container's minimum height.
void gtk_measure_and_allocate(benchmark::State& state, void* container) {
    int round = 0;
    for (auto _ : state) gtk_peer_measure_and_allocate(container, width - (round++ & 1), 0);
    gtk_peer_free_container(container);
}

void gtk_label_box(benchmark::State& state) {
    if (!fonts_ready(state)) return;
    // Checked before the container is made, since GTK widgets cannot be created until GTK has
    // started.
    if (!gtk_ready()) {
        state.SkipWithError(("GTK cannot start: " + rig()->error()).c_str());
        return;
    }
    gtk_measure_and_allocate(state, gtk_peer_make_label_box(label_count));
}

void gtk_label_grid(benchmark::State& state) {
    if (!fonts_ready(state)) return;
    if (!gtk_ready()) {
        state.SkipWithError(("GTK cannot start: " + rig()->error()).c_str());
        return;
    }
    gtk_measure_and_allocate(state, gtk_peer_make_label_grid(grid_side, grid_side));
}

}  // namespace

// Each toolkit benchmark is registered right before its GTK peer, so the two results stand next to
// each other in the report.
BENCHMARK(toolkit_label_column)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(gtk_label_box)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(toolkit_label_grid)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(gtk_label_grid)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
