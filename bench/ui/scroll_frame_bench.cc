// The GTK 3 side of the scroll frame benchmark (bench/ui/scroll/ has
// ours): a GtkScrolledWindow over a GtkBox of 10,000 GtkLabels moves and
// draws its offscreen window at 1280 x 800.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ui/bench_setup.h"
#include "bench/ui/gtk_container_peer.h"
#include "tests/support/pinned_fonts.h"

namespace {

int const rows = 10000, width = 1280, height = 800;


void gtk_scroll_frame(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return;
    }
    if (!gtk_ready()) {
        state.SkipWithError(("GTK cannot start: " + rig()->error()).c_str());
        return;
    }
    void* scrolled = gtk_peer_make_scrolled_labels(rows, width, height);
    for (auto _ : state) gtk_peer_scroll_frame(scrolled, 97);
    gtk_peer_free_container(scrolled);
}

}  // namespace

BENCHMARK(gtk_scroll_frame)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
