// Window states, the saved geometry, virtual desktops and monitors of
// windows in this process, with the window manager driven and read back by
// wmctrl, xprop and xwininfo.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"
#include "platform/px_window_record.h"
#include "platform/window_geometry.h"
#include "platform/window_geometry_string.h"
#include "tests/platform/display/gtk_in_process.h"

namespace {

using test_support::display_rig;
using test_support::root_size;
using test_support::run_gtk_until;
using test_support::settle_gtk;
using test_support::shown_window;

// Drives windows created in this process from both sides, through the px_ calls and through
// wmctrl, and checks that the window manager's view and the process's own agree. Changes travel
// through the X server and come back as events, so tests poll with run_gtk_until, or let things
// settle, before they compare. Geometry strings are taken from one window and given to another or
// to the same one, to show what is saved, restored or ignored. The macro is not wrapped in a
// block, because `rig` is declared by its first line and must stay visible in the test.
#define REQUIRE_TOOLS(rig)                                                                      \
    REQUIRE_GTK_RIG(rig);                                                                       \
    for (char const* tool : {"wmctrl", "xprop", "xwininfo"})                                    \
        if (test_support::find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed"

TEST(window_states_threads, saved_states_apply_to_a_new_window) {
    REQUIRE_TOOLS(rig);
    // The window manager here sets neither stickiness nor keep-above for
    // wmctrl, so the saved string is written directly.
    auto const [width, height] = root_size(rig);
    window_geometry saved;
    // The three states are set together to show that restoring one does not cancel another.
    saved.maximised = saved.sticky = saved.keep_above = 1;
    saved.x = 30;
    saved.y = 40;
    saved.right = 430;
    saved.bottom = 340;
    // The size must be that of the present screen, since a string saved on another one is ignored.
    // The frame itself is 400 by 300: 430 - 30 and 340 - 40.
    saved.screen_width = width;
    saved.screen_height = height;
    shown_window window(rig, "Restored states", format_window_geometry(saved));
    // The window manager grants the state some time after the window is shown, so the first answer
    // may still be false.
    EXPECT_TRUE(run_gtk_until([&] { return px_window_is_maximized(window.window); }));
    // X has no single maximised state: each direction has its own atom, and both must be present.
    for (char const* atom : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_ABOVE"})
        EXPECT_TRUE(window.in_state(atom)) << atom << ": " << window.xprop("_NET_WM_STATE");
    // On every desktop.
    EXPECT_EQ(window.xprop("_NET_WM_DESKTOP"), "_NET_WM_DESKTOP(CARDINAL) = 4294967295\n");
    std::optional<window_geometry> back = parse_window_geometry(px_window_get_geometry_string(window.window));
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->maximised, 1);
    EXPECT_EQ(back->full_screen, 0);
    // The desktop number 4294967295 read above is 0xFFFFFFFF, which is -1 as a signed 32-bit
    // number.
    EXPECT_EQ(back->desktop, -1);
    EXPECT_TRUE(px_window_is_on_current_desktop(window.window));
}

TEST(window_states_threads, the_frame_and_desktop_round_trip_into_a_new_window) {
    REQUIRE_TOOLS(rig);
    std::string saved;
    {
        // The inner scope closes the first window before the second opens, so only the string
        // carries the state over.
        shown_window first(rig, "Saved frame");
        // wmctrl counts desktops from 0, so 1 is the second one while the screen still shows the
        // first.
        EXPECT_TRUE(first.wmctrl({"-t", "1"}, [&] {
            return first.xprop("_NET_WM_DESKTOP") == "_NET_WM_DESKTOP(CARDINAL) = 1\n";
        }));
        // The argument of -e is gravity, x, y, width, height: here the corner goes to 140, 90 with
        // a size of 320 by 240.
        EXPECT_TRUE(first.wmctrl({"-e", "0,140,90,320,240"}, [&] { return first.frame_corner() == std::pair(140, 90); }));
        // The polled conditions can hold before GTK has handled its own events for the same
        // change, and the string is taken from this process.
        settle_gtk();
        EXPECT_FALSE(px_window_is_on_current_desktop(first.window));
        saved = px_window_get_geometry_string(first.window);
    }
    std::optional<window_geometry> g = parse_window_geometry(saved);
    ASSERT_TRUE(g) << saved;
    EXPECT_EQ(g->desktop, 1) << saved;
    EXPECT_EQ(std::pair(g->x, g->y), std::pair(140, 90)) << saved;
    // One sum covers five flags: it is 0 when none is set, and the printed string tells which one
    // was not.
    EXPECT_EQ(g->maximised + g->sticky + g->keep_above + g->full_screen + g->iconified, 0) << saved;

    shown_window second(rig, "Restored frame", saved, true);
    EXPECT_EQ(second.xprop("_NET_WM_DESKTOP"), "_NET_WM_DESKTOP(CARDINAL) = 1\n");
    EXPECT_EQ(second.frame_corner(), std::pair(140, 90));
    EXPECT_FALSE(px_window_is_on_current_desktop(second.window));
    // Here the screen changes desktop and the window stays, so the answer must follow the root
    // window's state as well as the window's own.
    ASSERT_EQ(rig->run({"wmctrl", "-s", "1"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return px_window_is_on_current_desktop(second.window); }));
    ASSERT_EQ(rig->run({"wmctrl", "-s", "0"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return !px_window_is_on_current_desktop(second.window); }));
}

TEST(window_states_threads, a_window_is_on_the_current_workspace_unless_elsewhere_or_iconified) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Workspace");
    EXPECT_TRUE(px_window_is_on_current_workspace(window.window));
    // The screen stays on desktop 0 throughout; only the window moves away and comes back.
    EXPECT_TRUE(window.wmctrl({"-t", "2"}, [&] { return !px_window_is_on_current_workspace(window.window); }));
    EXPECT_TRUE(window.wmctrl({"-t", "-1"}, [&] { return px_window_is_on_current_workspace(window.window); }));
    EXPECT_TRUE(window.wmctrl({"-t", "0"}, [&] { return px_window_is_on_current_workspace(window.window); }));
    EXPECT_FALSE(px_window_is_on_current_workspace(nullptr));
}

TEST(window_states_threads, strings_of_another_screen_or_too_few_numbers_change_nothing) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Unchanged");
    // The string taken before is the reference: an ignored string must leave it the same to the
    // last character.
    std::string const before = px_window_get_geometry_string(window.window);
    auto [width, height] = root_size(rig);
    std::string const size = std::to_string(width) + "," + std::to_string(height);
    // The rows with numbers ask for several states, so one that got through would show. In turn
    // they have a width off by one, no height, no numbers at all, nothing, and a coordinate of
    // 99999999999, which is beyond the 2147483647 a 32-bit int can hold.
    for (std::string const& ignored : {
             "0,1,0,1,1,10,10,400,400," + std::to_string(width + 1) + "," + std::to_string(height),
             "0,1,0,1,1,10,10,400,400," + std::to_string(width),
             std::string("garbage"),
             std::string(""),
             "0,1,0,1,1,99999999999,10,400,400," + size,
         }) {
        px_window_restore_geometry(window.window, ignored, true, true);
        // Without settling, a change that was wrongly asked for could still be under way and go
        // unseen.
        settle_gtk();
        EXPECT_EQ(px_window_get_geometry_string(window.window), before) << ignored;
        EXPECT_FALSE(window.in_state("_NET_WM_STATE_MAXIMIZED_VERT")) << ignored;
    }
    // Frames that make no sense leave their sizes to the window manager.
    for (std::string const& odd : {"0,0,0,0,0,-50000,-50000,-60000,-60000," + size + ",0",
                                   "0,0,0,0,0,2147483000,2147483000,-2147483000,-2147483000," + size + ",0"}) {
        // Both rows have the right edge before the left one: -60000 less -50000 gives a width of
        // -10000, and -2147483000 less 2147483000 does not even fit 32 bits.
        px_window_restore_geometry(window.window, odd, true, true);
        settle_gtk();
        // No particular size is expected, only that the window is still there and can describe
        // itself.
        EXPECT_NE(px_window_get_geometry_string(window.window), "") << odd;
    }
}

TEST(window_states_threads, full_screen_saves_the_frame_before_and_reports_each_change_once) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Full screen");
    EXPECT_TRUE(window.wmctrl({"-e", "0,60,50,320,240"}, [&] { return window.frame_corner() == std::pair(60, 50); }));
    settle_gtk();
    // Taken after settling, so that it holds the moved frame and can be compared with the string
    // read in full screen.
    std::string const before = px_window_get_geometry_string(window.window);
    vec2 const normal = px_window_get_size(window.window);
    EXPECT_TRUE(window.wmctrl({"-b", "toggle,fullscreen"}, [&] { return px_window_is_fullscreen(window.window); }));
    // Waits past the first sign of the change, so that a second report of it would be counted as
    // well.
    settle_gtk();
    EXPECT_EQ(window.count(input_event_kind::entered_full_screen), 1);
    EXPECT_EQ(window.count(input_event_kind::left_full_screen), 0);
    auto const [width, height] = root_size(rig);
    vec2 const full = px_window_get_size(window.window);
    EXPECT_EQ(full.x, width);
    EXPECT_EQ(full.y, height);
    EXPECT_GE(window.count(input_event_kind::resized), 1);
    std::string const during = px_window_get_geometry_string(window.window);
    // The first field is the full-screen flag. A string beginning "0,0" must now begin "1,0", with
    // the frame numbers still those from before, not those of the whole screen.
    EXPECT_EQ(during, "1" + before.substr(1)) << before;

    EXPECT_TRUE(window.wmctrl({"-b", "toggle,fullscreen"}, [&] { return !px_window_is_fullscreen(window.window); }));
    settle_gtk();
    // Still 1: leaving must not be reported as another entry.
    EXPECT_EQ(window.count(input_event_kind::entered_full_screen), 1);
    EXPECT_EQ(window.count(input_event_kind::left_full_screen), 1);
    vec2 const back = px_window_get_size(window.window);
    EXPECT_EQ(back.x, normal.x);
    EXPECT_EQ(back.y, normal.y);
}

TEST(window_states_threads, the_platform_calls_reach_the_window_manager) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Calls");
    // Each change waits until GDK has heard of it too.
    px_window_set_fullscreen(window.window, true);
    // Both sides are awaited, the property on the X server and GDK's view of it, so that the next
    // call does not start from a state that is out of date.
    EXPECT_TRUE(run_gtk_until(
        [&] { return window.in_state("_NET_WM_STATE_FULLSCREEN") && px_window_is_fullscreen(window.window); }));
    px_window_set_fullscreen(window.window, false);
    EXPECT_TRUE(run_gtk_until(
        [&] { return !window.in_state("_NET_WM_STATE_FULLSCREEN") && !px_window_is_fullscreen(window.window); }));
    px_window_set_maximized(window.window, true);
    EXPECT_TRUE(run_gtk_until(
        [&] { return window.in_state("_NET_WM_STATE_MAXIMIZED_HORZ") && px_window_is_maximized(window.window); }));
    px_window_set_maximized(window.window, false);
    EXPECT_TRUE(run_gtk_until(
        [&] { return !window.in_state("_NET_WM_STATE_MAXIMIZED_HORZ") && !px_window_is_maximized(window.window); }));
    px_window_move_to_desktop(window.window, 2);
    // Only the property is compared here; the window has left the visible desktop by then.
    EXPECT_TRUE(run_gtk_until([&] { return window.xprop("_NET_WM_DESKTOP") == "_NET_WM_DESKTOP(CARDINAL) = 2\n"; }));
}

TEST(window_states_threads, sizes_and_frames_address_the_content) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Frames");
    px_window_set_size(window.window, 320, 240);
    EXPECT_TRUE(run_gtk_until([&] {
        vec2 const size = px_window_get_size(window.window);
        return size.x == 320 && size.y == 240;
    })) << px_window_get_size(window.window).x << "x" << px_window_get_size(window.window).y;
    // The numbers are edges, not a size: 560 - 200 gives the width 360 and 420 - 150 the height
    // 270.
    px_window_set_frame(window.window, 200, 150, 560, 420);
    EXPECT_TRUE(run_gtk_until([&] {
        vec2 const size = px_window_get_size(window.window);
        return size.x == 360 && size.y == 270;
    })) << px_window_get_size(window.window).x << "x" << px_window_get_size(window.window).y;
    settle_gtk();
    // The content's corner is the client window's plus the content's offset
    // in it; the frame's corner lies that offset before the asked position.
    vec2 const origin = px_get_window_origin(window.window);
    auto const [client_x, client_y] = window.client_corner();
    // If the content begins 30 pixels below the client window's corner and level with its left
    // side, the offset is 0, 30 and the frame is expected at 200, 120.
    int const offset_x = static_cast<int>(origin.x) - client_x, offset_y = static_cast<int>(origin.y) - client_y;
    EXPECT_EQ(window.frame_corner(), std::pair(200 - offset_x, 150 - offset_y)) << offset_x << "," << offset_y;
    rect const frame = px_window_get_frame(window.window);
    // The frame read back is given as edges too, so its size is again a difference.
    EXPECT_EQ(frame.x1 - frame.x0, 360);
    EXPECT_EQ(frame.y1 - frame.y0, 270);
}

TEST(window_states_threads, monitors_cover_the_screen_and_null_windows_answer_neutrally) {
    REQUIRE_TOOLS(rig);
    std::vector<px_monitor> const monitors = px_get_monitors();
    // Fatal, because the first element is read below. With a single monitor its edges must be
    // exactly those of the root window.
    ASSERT_EQ(monitors.size(), 1u);
    auto const [width, height] = root_size(rig);
    EXPECT_EQ(monitors[0].left, 0);
    EXPECT_EQ(monitors[0].top, 0);
    EXPECT_EQ(monitors[0].right, width);
    EXPECT_EQ(monitors[0].bottom, height);
    EXPECT_EQ(monitors[0].scale, 1);
    EXPECT_EQ(px_window_get_geometry_string(nullptr), "");
    EXPECT_FALSE(px_window_is_fullscreen(nullptr));
    EXPECT_FALSE(px_window_is_on_current_desktop(nullptr));
    rect const none = px_window_get_frame(nullptr);
    // A null window gives an inverted rectangle, left beyond right, which cannot be mistaken for a
    // real frame at the origin.
    EXPECT_GT(none.x0, none.x1);
    EXPECT_GT(none.y0, none.y1);
}

}  // namespace
