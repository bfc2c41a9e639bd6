// The GTK 3 side of the tree expansion benchmark (bench/ui/rows/ has
// ours): gtk_tree_view_expand_row of a folder of 10,000 leaves in a
// 100,000-row GtkTreeStore, up to the next frame drawn at 1280 x 800.
// Each repetition first collapses the folder, untimed.

#include <benchmark/benchmark.h>

#include "bench/ui/rows/gtk/gtk_peer_ready.h"
#include "bench/ui/rows/gtk/gtk_tree_view_peer.h"
#include "bench/ui/rows/tree_expansion.h"

namespace {

void gtk_tree_expand_frame(benchmark::State& state) {
    if (!gtk_peer_ready(state)) return;
    void* peer = gtk_tree_view_peer_make(expansion_folders, expansion_leaves, expansion_index, expansion_children,
                                         expansion_width, expansion_height);
    int wrong = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gtk_tree_view_peer_collapse_frame(peer);
        state.ResumeTiming();
        wrong += !gtk_tree_view_peer_expand_frame(peer);
    }
    if (wrong != 0) state.SkipWithError("the folder did not expand");
    state.counters["inked_pixels"] = gtk_tree_view_peer_inked_pixels(peer);
    gtk_tree_view_peer_free(peer);
}

}  // namespace

BENCHMARK(gtk_tree_expand_frame)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
