#pragma once
// Whether the GTK peers of the row benchmarks can run: the pinned fonts
// and GTK on the rig's display; the benchmark is skipped, saying why, when
// not.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ui/bench_setup.h"
#include "bench/ui/rows/gtk/gtk_list_peer.h"
#include "tests/support/pinned_fonts.h"

inline bool gtk_peer_ready(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return false;
    }
    static bool const ready = rig()->error().empty() && gtk_list_peer_init();
    if (!ready) state.SkipWithError(("GTK cannot start: " + rig()->error()).c_str());
    return ready;
}
