#pragma once
// The platform layer started once, without a display, for benchmarks that
// drive the main loop, and that loop run until a condition holds.

#include <glib.h>

#include <chrono>
#include <cstdlib>

#include "platform/px_init.h"

// The main thread owns the default context throughout, as it does inside
// gtk_main: otherwise g_main_context_invoke may run the callable on the
// worker itself, between two iterations, and the loop would then wait for a
// wake-up that never comes.
inline bool start_platform() {
    static bool const started = [] {
        g_main_context_acquire(nullptr);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        int argc = 1;
        char name[] = "platform_bench";
        char* args[] = {name, nullptr};
        char** argv = args;
        return px_init("Corvane Text", "org.corvane.text", &argc, &argv, true);
    }();
    return started;
}

// False when `done` still fails after a minute of the loop.
template <class Done>
bool run_loop_until(Done done) {
    auto const give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        g_main_context_iteration(nullptr, FALSE);
    }
    return true;
}
