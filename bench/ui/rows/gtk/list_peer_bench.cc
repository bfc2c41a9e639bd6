// The GTK 3 side of the table benchmarks (bench/ui/rows/ has ours): a
// GtkTreeView over a GtkListStore of 100,000 rows scrolled 97 pixels a
// frame and drawn at 1280 x 800, the store refilled, and 10,000 clicks
// replayed on a 1,000,000-row GtkTreeSelection as select_range and
// unselect_range.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/ui/bench_setup.h"
#include "bench/ui/rows/click_sequence.h"
#include "bench/ui/rows/gtk/gtk_list_peer.h"
#include "bench/ui/rows/gtk/gtk_peer_ready.h"

namespace {

int const rows = 100000, width = 1280, height = 800;

void gtk_list_scroll_frame(benchmark::State& state) {
    if (!gtk_peer_ready(state)) return;
    void* list = gtk_list_peer_make(rows, width, height);
    for (auto _ : state) gtk_list_peer_scroll_frame(list, 97);
    // Shows that the frames drew text, not an empty view.
    state.counters["inked_pixels"] = gtk_list_peer_inked_pixels(list);
    gtk_list_peer_free(list);
}

void gtk_list_refill(benchmark::State& state) {
    if (!gtk_peer_ready(state)) return;
    void* list = gtk_list_peer_make(rows, width, height);
    for (auto _ : state) gtk_list_peer_refill(list);
    gtk_list_peer_free(list);
}

void gtk_selection_clicks(benchmark::State& state) {
    if (!gtk_peer_ready(state)) return;
    std::vector<selection_click> const clicks = make_click_sequence();
    void* list = gtk_list_peer_make(selection_rows, width, height);
    for (auto _ : state) {
        state.PauseTiming();
        gtk_list_peer_unselect_all(list);
        state.ResumeTiming();
        int current = selection_rows / 2;
        for (selection_click const& c : clicks) {
            if (c.adds_range) {
                gtk_list_peer_select_range(list, std::min(current, c.row), std::max(current, c.row));
            } else if (gtk_list_peer_is_selected(list, c.row)) {
                gtk_list_peer_unselect_range(list, c.row, c.row);
            } else {
                gtk_list_peer_select_range(list, c.row, c.row);
            }
            if (!c.adds_range) current = c.row;
        }
    }
    gtk_list_peer_free(list);
}

}  // namespace

BENCHMARK(gtk_list_scroll_frame)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(gtk_list_refill)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); });
BENCHMARK(gtk_selection_clicks)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); });

int main(int argc, char** argv) { return run_benchmarks_interleaved(argc, argv); }
