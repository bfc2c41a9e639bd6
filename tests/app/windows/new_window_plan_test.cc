// A new window's size, states and position from the session's keys.

#include "app/windows/new_window_plan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/ui_scale.h"
#include "tests/support/json_values.h"

namespace {

// Checks plan_new_window, which turns a session's new_window_* keys into a size, full-screen and
// maximized states and an optional position. session_of builds the settings from a JSON text, one
// entry for each top-level key, so a case can leave a key out or give it a wrong type. The table
// then runs each session through the plan and compares every field but the coordinates, which a
// last check covers.
SP<settings> session_of(char const* json) {
    SP<settings> s(new settings);
    value const v = test_support::json(json);
    for (auto const& [key, member] : v.as_object()) s->set(substring(key), value(member));
    return s;
}

TEST(new_window_plan, sizes_states_and_position_follow_the_session_keys) {
    // The expected defaults are cut to whole pixels after scaling, as the plan does with a size:
    // 700.9 in the table comes out as 700. That is what lets the doubles be compared exactly.
    double const w800 = std::trunc(to_device_pixels(800)), h600 = std::trunc(to_device_pixels(600));
    struct plan_case {
        char const* session;
        bool remember_full_screen;
        double width, height;
        bool full_screen, maximized, has_position;
    } const cases[] = {
        {"{}", false, w800, h600, false, false, false},
        {R"({"new_window_width": 1000, "new_window_height": 700.9})", false, 1000, 700, false, false, false},
        // Below 16 scaled pixels a size is taken as missing.
        {R"({"new_window_width": 10, "new_window_height": 15})", false, w800, h600, false, false, false},
        {R"({"new_window_width": "wide", "new_window_height": null})", false, w800, h600, false, false, false},
        {R"({"new_window_full_screen": true})", false, w800, h600, false, false, false},
        {R"({"new_window_full_screen": true})", true, w800, h600, true, false, false},
        {R"({"new_window_maximized": true})", false, w800, h600, false, true, false},
        {R"({"new_window_position": [30, 40.5]})", false, w800, h600, false, false, true},
        {R"({"new_window_position": [30]})", false, w800, h600, false, false, false},
        {R"({"new_window_position": ["a", 1]})", false, w800, h600, false, false, false},
    };
    for (plan_case const& c : cases) {
        // The stored full-screen state counts only when remember_full_screen is on, so the same
        // session appears twice with opposite results.
        new_window_plan const plan = plan_new_window(*session_of(c.session), c.remember_full_screen);
        EXPECT_EQ(plan.width, c.width) << c.session;
        EXPECT_EQ(plan.height, c.height) << c.session;
        EXPECT_EQ(plan.full_screen, c.full_screen) << c.session;
        EXPECT_EQ(plan.maximized, c.maximized) << c.session;
        EXPECT_EQ(plan.has_position, c.has_position) << c.session;
    }
    // The table checks only whether there is a position. Unlike a size, a coordinate keeps its
    // fraction, so 40.5 stays 40.5.
    new_window_plan const placed = plan_new_window(*session_of(R"({"new_window_position": [30, 40.5]})"), false);
    EXPECT_EQ(placed.x, 30);
    EXPECT_EQ(placed.y, 40.5);
}

}  // namespace
