// Closing windows: hidden at once, destroyed later, `closed` once, a second
// close changing nothing, pending ticks, timers, tool tips and drags left
// harmless; and, end to end in a process of its own, a key binding running
// a command of the focused control, one first-paint line for two windows,
// and the loop ending with the last window.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/main_thread_queue.h"
#include "platform/window/open_windows.h"
#include "tests/platform/display/gtk_test_calls.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/child_process.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;

// Agrees to every close request on the spot, so close() never waits for an answer, and counts the
// closed notices. The tests read closes to tell a window that has been destroyed from one that is
// merely hidden.
struct counting_handler : window_handler {
    bool can_close(window*) override { return true; }
    // The answer can only be called as an rvalue, hence the move; it is used up by the call.
    void close_requested(window*, function<void(bool) &&> answer) override { std::move(answer)(true); }
    void closed(window*) override { ++closes; }
    int closes = 0;
};

// Does nothing with an event but report it as used. The closing test needs only that some drag is
// in progress when the window goes.
struct idle_drag : drag_handler {
    int handle_event(input_event const&) override { return drag_used; }
};

// Skips where the rig could not start GTK. googletest runs TearDown after a skipped SetUp too, so
// the clock is unset whether or not it was installed.
struct window_lifecycle_threads : ::testing::Test {
    void SetUp() override {
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        set_ui_clock(stepped_clock);
    }
    void TearDown() override { set_ui_clock(nullptr); }

    test_support::display_rig* rig = nullptr;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    // Built from the addresses of the tables and timers above, so it is declared after them and
    // destroyed before them.
    default_window_factory factory{&keys, &mice, nullptr, &timers};
    probe_log log;
};

// Compares addresses and never follows w, so it may be asked about a window that has already been
// destroyed.
bool listed(window_impl* w) {
    auto const& all = open_window_list();
    return std::find(all.begin(), all.end(), w) != all.end();
}

TEST_F(window_lifecycle_threads, close_hides_at_once_and_destroys_later_with_everything_pending) {
    SP<probe_control> root(new probe_control("root", &log));
    SP<probe_control> tipped = add_probe(root.get(), "tipped", &log, {10, 10, 100, 100});
    tipped->tip = "a tip";
    auto* w = static_cast<window_impl*>(factory.create_window(nullptr, "Closing", 0, root.get(), 300, 200));
    ASSERT_NE(w, nullptr);
    // set_handler takes a plain address, so the handler must stay alive until the window is gone;
    // the wait for listed(w) to turn false sees to that.
    counting_handler handler;
    w->set_handler(&handler);
    w->show(true);
    px_window_t* native = w->native_window();
    ASSERT_TRUE(run_gtk_until([&] { return native->shown && native->realised; }));
    native->has_focus = true;

    // A tool tip, a rest timer, a drag and a frame clock, all pending.
    input_event move{};
    move.kind = mouse_move;
    move.window = native;
    // The point (50, 50) lies inside the frame of tipped, which runs from 10 to 100 both ways, so
    // the tip shown is the one set on that control.
    move.data.mouse_move = {50, 50, 1, 1, 0, 0, 0};
    w->handle_event(move);
    // fire() ignores the clock and the clock fires nothing, so the test moves both: 700 ms takes
    // the clock past the 650 ms delay before the time-outs of that delay run.
    step_ms(700);
    timers.fire(650);
    // The tip has a window of its own, so together with the main one at least two are open.
    ASSERT_EQ(get_open_windows().size() >= 2, true);
    w->handle_event(move);
    SP<drag_handler> drag(new idle_drag);
    w->begin_drag(drag.get());
    w->start_animating(root.get());
    EXPECT_GE(timers.live(400), 1);

    w->close();
    EXPECT_FALSE(gtk_test_visible(native->gtk_window)) << "hidden at once";
    EXPECT_EQ(handler.closes, 0) << "destroyed later";
    // Falls between hiding and destruction, while w is still valid. If it led to a second closed
    // notice, the count checked below would be 2.
    w->close();
    // From here on w is not used again; what follows touches only the handler, the root and the
    // timers, which the test itself owns.
    ASSERT_TRUE(run_gtk_until([&] { return !listed(w); }));
    EXPECT_EQ(handler.closes, 1);
    EXPECT_EQ(root->window(), nullptr);
    // The aspects went with their window: their timers are cancelled.
    EXPECT_EQ(timers.live(400), 0);
    // Cancelled entries stay queued until their delay is fired. These calls drop them unrun and
    // run whatever is still live, now that the window is gone; settling then lets left-over GTK
    // work run as well.
    timers.fire(400);
    timers.fire(650);
    test_support::settle_gtk(100);
}

TEST_F(window_lifecycle_threads, events_for_a_closed_or_rootless_window_do_nothing) {
    auto* w = static_cast<window_impl*>(factory.create_window(nullptr, "Rootless", 0, nullptr, 200, 100));
    ASSERT_NE(w, nullptr);
    input_event press{};
    press.kind = mouse_button;
    press.window = w->native_window();
    press.data.mouse_button = {10, 10, 1, 1, 1, 0};
    EXPECT_FALSE(w->handle_event(press));
    input_event key_press{};
    key_press.kind = key;
    key_press.window = w->native_window();
    key_press.data.key = {1, 'a', 0};
    EXPECT_FALSE(w->handle_event(key_press));
    // These calls give no result to check: with no root to lay out or paint, they only have to
    // return.
    w->layout();
    w->update();
    // First a rectangle with its edges between pixels, then one whose right edge, 5, lies left of
    // its left edge, 10, which makes its width negative.
    w->invalidate({0.2, 0.7, 10.1, 10.9});
    w->invalidate({10, 10, 5, 20});
    counting_handler handler;
    w->set_handler(&handler);
    w->close();
    // Waiting here also keeps the handler, a local, alive until the window has reported its close
    // to it.
    ASSERT_TRUE(run_gtk_until([&] { return handler.closes == 1; }));
    test_support::settle_gtk(50);
}

TEST_F(window_lifecycle_threads, a_key_binding_runs_the_focused_controls_command_and_the_last_window_ends_the_loop) {
    if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    test_support::child_process probe({WINDOW_IMPL_PROBE}, rig->environment());
    // xdotool sends the key to whichever window has the focus, so it may only run once the child
    // has said it is ready.
    ASSERT_TRUE(probe.wait_for_output("ready\n", 20000)) << probe.out() << probe.err();
    std::string output;
    ASSERT_EQ(rig->run({"xdotool", "key", "ctrl+shift+p"}, &output), 0)
        << output;
    EXPECT_EQ(probe.finish(20000), 0) << probe.out() << probe.err();
    std::string const& out = probe.out();
    auto count = [&](std::string const& text) {
        int n = 0;
        for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("log: command: probe_command\n"), 1) << out;
    EXPECT_EQ(count("ran probe_command\n"), 1) << out;
    // The time itself varies, so only the fixed text before it is matched.
    EXPECT_EQ(count("log: first paint time: "), 1) << out;
    EXPECT_EQ(count("loop ended\n"), 1) << out;
}

TEST_F(window_lifecycle_threads, a_chord_of_the_default_keymap_runs_its_command) {
    if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    std::string const keymap = test_support::source_dir() + "/packages/Default/Default.corvane-keymap";
    test_support::child_process probe({WINDOW_IMPL_PROBE, "keymap", keymap, "toggle_side_bar"}, rig->environment());
    ASSERT_TRUE(probe.wait_for_output("ready\n", 20000)) << probe.out() << probe.err();
    std::string output;
    // One xdotool run sends both strokes in order, 50 ms apart, so the child gets them as two
    // presses of one chord.
    ASSERT_EQ(rig->run({"xdotool", "key", "--delay", "50", "ctrl+k", "ctrl+b"}, &output), 0) << output;
    EXPECT_EQ(probe.finish(20000), 0) << probe.out() << probe.err();
    EXPECT_NE(probe.out().find("log: command: toggle_side_bar\n"), std::string::npos) << probe.out();
    EXPECT_NE(probe.out().find("ran toggle_side_bar\n"), std::string::npos) << probe.out();
}

}  // namespace

namespace {

int occurrences(std::string const& text, std::string const& part) {
    int n = 0;
    // Moves on by one character after a match, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(window_lifecycle_threads, opengl_windows_log_their_context_once_per_process) {
    test_support::child_process probe({WINDOW_IMPL_PROBE, "opengl"}, rig->environment());
    ASSERT_TRUE(probe.wait_for_output("ready\n", 20000)) << probe.out() << probe.err();
    EXPECT_EQ(probe.finish(20000), 0) << probe.out() << probe.err();
    std::string const& out = probe.out();
    // What follows the colons depends on the driver, so only the fixed start of those lines is
    // matched.
    for (char const* line : {"log: OpenGL Context Information:\n", "log:   GL API Version: ", "log:   GLSL Version: ",
                             "log:   Vendor: ", "log:   Renderer: "})
        EXPECT_EQ(occurrences(out, line), 1) << line << "\n" << out;
    EXPECT_EQ(occurrences(out, "OpenGL: Error"), 0) << out;
}

TEST_F(window_lifecycle_threads, a_failed_opengl_context_is_told_once_and_windows_paint_in_software) {
    test_support::environment_changes changes = rig->environment();
    // The list is a copy, so GDK is told to refuse OpenGL in this child only and the rig's own
    // environment stays as it was.
    changes.push_back("GDK_GL=disable");
    test_support::child_process probe({WINDOW_IMPL_PROBE, "opengl"}, changes);
    // Both windows paint although OpenGL failed.
    ASSERT_TRUE(probe.wait_for_output("ready\n", 20000)) << probe.out() << probe.err();
    std::string listed;
    bool const told = test_support::run_gtk_until([&] {
        rig->run({"wmctrl", "-l"}, &listed);
        // wmctrl ends each line with the window's title, so the space and the newline pick out a
        // title whose last word is OpenGL. The list is polled because that window may appear some
        // time after the child is ready.
        return listed.find(" OpenGL\n") != std::string::npos;
    }, 5000);
    // An EXPECT, so that the child is still finished and its output still checked when the window
    // never shows.
    EXPECT_TRUE(told) << listed;
    EXPECT_EQ(occurrences(listed, " OpenGL\n"), 1) << listed;
    // The window list has to be taken before this, because the child's windows vanish when it
    // exits.
    EXPECT_EQ(probe.finish(20000), 0) << probe.out() << probe.err();
    std::string const& out = probe.out();
    // The first window fails; the second does not try.
    EXPECT_EQ(occurrences(out, "log: OpenGL: Error on context creation: "), 1) << out;
    EXPECT_EQ(occurrences(out, "OpenGL Context Information"), 0) << out;
}

}  // namespace
