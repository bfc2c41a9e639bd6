#pragma once
// What the toolkit benchmarks share: the display GTK starts on, and the
// median and 90th percentile of fifteen repetitions.

#include "bench/ui/gtk_tree_peer.h"
#include "tests/support/display_rig.h"
#include "tests/support/median_and_tail.h"

inline test_support::display_rig* rig() {
    static auto* started = [] {
        auto* r = new test_support::display_rig;
        if (r->error().empty()) r->apply_to_this_process();
        return r;
    }();
    return started;
}

inline bool gtk_ready() {
    static bool const ready = rig()->error().empty() && gtk_peer_init();
    return ready;
}

