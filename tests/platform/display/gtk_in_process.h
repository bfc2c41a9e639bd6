#pragma once
// GTK on the rig's display in the test program itself: one rig and one
// px_init for the whole program, and a hidden window that stays open so
// that closing a test's windows never ends the loop. GTK starts threads of
// its own: suites using this end in "_threads".

#include <algorithm>
#include <chrono>
#include <memory>
#include <functional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"
#include "platform/px_init.h"
#include "platform/px_window_record.h"
#include "platform/window_geometry.h"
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

// Keeps every event it is handed; the input client and the shape under the
// pointer are the test's to set.
class recording_handler : public idle_window_handler {
public:
    explicit recording_handler(std::vector<input_event>* events) : events(events) {}
    bool handle_event(input_event const& event) override {
        events->push_back(event);
        return false;
    }
    px_input_client* input_client() override { return client; }
    int cursor_at(double, double) override { return cursor; }
    void paint(px_render_context*, rect const*, int, rect) override { ++paints; }
    void layout() override {
        if (during_layout) during_layout();
    }

    px_input_client* client = nullptr;
    int cursor = 0;
    int paints = 0;
    // Run by each layout, which a paint makes before it draws.
    std::function<void()> during_layout;

private:
    std::vector<input_event>* events;
};

// A shown window of this process, destroyed with the test.
struct shown_window {
    shown_window(display_rig* rig, std::string const& text, std::string const& geometry = "",
                 bool restore_desktop = false)
        : rig(rig), title(text + " - Corvane Text") {
        handler = new recording_handler(&events);
        window = px_create_window(handler, nullptr, text.c_str(), 0, 300, 200);
        if (!geometry.empty()) px_window_restore_geometry(window, geometry, true, restore_desktop);
        px_window_show(window, true);
        EXPECT_TRUE(run_gtk_until([&] { return window->window_width > 0 && listed(); })) << title;
        settle_gtk();
    }
    ~shown_window() {
        px_window_destroy(window);
        settle_gtk(100);
    }
    bool listed() const {
        std::string out;
        rig->run({"wmctrl", "-l"}, &out);
        return out.find(title) != std::string::npos;
    }
    // wmctrl on this window, then the loop until the condition holds.
    template <typename Condition>
    bool wmctrl(std::vector<std::string> action, Condition done) {
        action.insert(action.begin(), {"wmctrl", "-F", "-r", title});
        EXPECT_EQ(rig->run(action), 0);
        return run_gtk_until(done);
    }
    std::string xprop(char const* property) const {
        std::string out;
        rig->run({"xprop", "-name", title, property}, &out);
        return out;
    }
    bool in_state(char const* atom) const { return xprop("_NET_WM_STATE").find(atom) != std::string::npos; }
    // The frame's corner as the X server has it, and the client window's.
    std::pair<int, int> frame_corner() const {
        std::string const info = xwininfo();
        return {number_after(info, "Absolute upper-left X:") - number_after(info, "Relative upper-left X:"),
                number_after(info, "Absolute upper-left Y:") - number_after(info, "Relative upper-left Y:")};
    }
    std::pair<int, int> client_corner() const {
        std::string const info = xwininfo();
        return {number_after(info, "Absolute upper-left X:"), number_after(info, "Absolute upper-left Y:")};
    }
    std::string xwininfo() const {
        std::string info;
        rig->run({"xwininfo", "-name", title}, &info);
        return info;
    }
    static int number_after(std::string const& text, std::string const& label) {
        std::size_t const at = text.find(label);
        return at == std::string::npos ? -99999 : std::stoi(text.substr(at + label.size()));
    }
    int count(input_event_kind kind) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](input_event const& e) { return e.kind == kind; }));
    }

    display_rig* rig;
    std::string title;
    std::vector<input_event> events;
    recording_handler* handler = nullptr;  // the window's
    px_window_t* window = nullptr;
};

inline std::pair<int, int> root_size(display_rig* rig) {
    std::string info;
    rig->run({"xwininfo", "-root"}, &info);
    auto number = [&](std::string const& label) {
        std::size_t const at = info.find(label);
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + label.size()));
    };
    return {number("Width:"), number("Height:")};
}

}  // namespace test_support

#define REQUIRE_GTK_RIG(rig)                                            \
    test_support::display_rig* rig = test_support::started_gtk();      \
    if (!(rig)->error().empty()) GTEST_SKIP() << (rig)->error()
