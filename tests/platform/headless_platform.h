#pragma once
// A gtest environment that starts the platform layer without a display, so
// tests run the real GLib loop and the main work queue.

#include <glib.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/px_init.h"

class headless_platform : public testing::Environment {
public:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        int argc = 1;
        char name[] = "platform_tests";
        char* args[] = {name, nullptr};
        char** argv = args;
        ASSERT_TRUE(px_init("Corvane Text", "org.corvane.text", &argc, &argv, true));
    }
};

// Runs GLib iterations for `ms` milliseconds.
inline void run_loop_for(int ms) {
    auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    } while (std::chrono::steady_clock::now() < end);
}

// Runs GLib iterations until `done` holds; false after ten seconds (a fault,
// not a slow machine).
inline bool run_loop_until(std::function<bool()> const& done) {
    auto const give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
