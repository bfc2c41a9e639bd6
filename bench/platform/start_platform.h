#pragma once
// The platform layer started once, without a display, for benchmarks that
// drive the main loop.

#include <glib.h>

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
