#pragma once
// GTK on the rig's display in the test program itself: one rig and one
// px_init for the whole program, and a hidden window that stays open so
// that closing a test's windows never ends the loop. GTK starts threads of
// its own: suites using this end in "_threads".

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"
#include "platform/px_init.h"
#include "tests/platform/idle_window_handler.h"
#include "tests/support/display_rig.h"

namespace test_support {

inline display_rig* started_gtk() {
    static std::unique_ptr<display_rig> rig = [] {
        auto made = std::make_unique<display_rig>();
        if (made->error().empty()) {
            made->apply_to_this_process();
            int argc = 1;
            char name[] = "platform_display_tests";
            char* args[] = {name, nullptr};
            char** argv = args;
            if (px_init("Corvane Text", "org.corvane.text", &argc, &argv, false))
                px_create_window(new idle_window_handler, nullptr, "Anchor", 0, 10, 10);
            else
                ADD_FAILURE() << "px_init failed";
        }
        return made;
    }();
    return rig.get();
}

// Turns GLib's loop until `done` holds; false when it never did within the
// limit (a hung display, not a measure of speed).
template <typename Condition>
bool run_gtk_until(Condition done, int limit_ms = 20000) {
    auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Lets pending events arrive: the loop for a while, whatever happens.
inline void settle_gtk(int ms = 300) {
    auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    run_gtk_until([&] { return std::chrono::steady_clock::now() > end; }, ms + 1000);
}

// Keeps every event it is handed.
class recording_handler : public idle_window_handler {
public:
    explicit recording_handler(std::vector<input_event>* events) : events(events) {}
    bool handle_event(input_event const& event) override {
        events->push_back(event);
        return false;
    }

private:
    std::vector<input_event>* events;
};

}  // namespace test_support

#define REQUIRE_GTK_RIG(rig)                                            \
    test_support::display_rig* rig = test_support::started_gtk();      \
    if (!(rig)->error().empty()) GTEST_SKIP() << (rig)->error()
