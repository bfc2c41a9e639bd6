// The aspects of a window, fed the events the platform hands over: hover
// enter and leave, the rest timer, tool tips, drags with resize handles and
// touch, and the control-tree dump.

#include <gtest/gtest.h>

#include "platform/interfaces/key_codes.h"
#include "platform/window/open_windows.h"
#include "plugin/api_log.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/log_lines.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

using namespace window_tests;

// Each test hangs probe controls under the root, opens a window around it and feeds events
// straight in through the window's helpers. What comes of them is read back from the shared log,
// the timers' counts or the events a drag has kept. Clearing the log just before a step leaves
// only that step's lines to compare.
struct window_aspects_threads : ::testing::Test {
    void SetUp() override {
        // A display that can't be started skips the test instead of failing it. TearDown still
        // runs after the skip, so it must not rely on anything set below this point.
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        // The tool tip test moves this clock on with step_ms and fires timers by hand, so its
        // waits are exact and cost no real time.
        set_ui_clock(stepped_clock);
        root->set_theme_class("root_probe");
    }
    void TearDown() override {
        // The clock is set for the whole process, and would otherwise stay stepped for whichever
        // test runs next.
        set_ui_clock(nullptr);
        // Handles the root publishes hold the root itself.
        root->handles.clear();
    }

    test_support::display_rig* rig = nullptr;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    // The factory is given the addresses of the tables and the timers, so they are declared before
    // it and destroyed after it. A test can still add bindings to mice once the factory exists.
    default_window_factory factory{&keys, &mice, nullptr, &timers};
    probe_log log;
    // The probes write to the log through a plain pointer. With the log declared first, it
    // outlives the fixture's reference to the root.
    SP<probe_control> root{new probe_control("root", &log)};
};

// Answers from a script, then 1; keeps what it saw.
struct scripted_drag : drag_handler {
    explicit scripted_drag(int release_answer, int shape = 24) : release_answer(release_answer), shape(shape) {}
    int handle_event(input_event const& e) override {
        seen.push_back(e);
        // A mouse_button event with 0 clicks is a release. Presses and moves get drag_used
        // instead, so a scripted drag goes on until the button is let go.
        if (e.kind == mouse_button && e.data.mouse_button.clicks == 0) return release_answer;
        return drag_used;
    }
    int cursor() override { return shape; }
    int release_answer;
    int shape;
    std::vector<input_event> seen;
};

// The point (5,5) lies in the root alone, (15,15) in A but outside B, and (50,50) in B, so each
// move crosses a known border.
TEST_F(window_aspects_threads, hover_follows_the_chain_under_the_pointer) {
    SP<probe_control> a = add_probe(root.get(), "A", &log, {10, 10, 200, 150});
    SP<probe_control> b = add_probe(a.get(), "B", &log, {20, 20, 100, 100});
    made_window w(&factory, root.get(), "Hover");
    ASSERT_NE(w.impl, nullptr);
    w.move(5, 5);
    w.move(15, 15);
    log.lines.clear();
    // From A into its child B: B hears enter, then the move; A only the move.
    w.move(50, 50);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"root move", "A move", "B enter", "B move"}));
    log.lines.clear();
    w.move(15, 15);
    // The control being left still hears the move that takes the pointer out of it, then its
    // leave. Only then does the move go down the new chain from the root.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"B move", "B leave", "root move", "A move"}));
    w.move(50, 50);
    log.lines.clear();
    input_event leave{};
    leave.kind = mouse_leave;
    EXPECT_TRUE(w.send(leave));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"root leave", "A leave", "B leave"}));
}

TEST_F(window_aspects_threads, the_rest_timer_ignores_moves_that_go_nowhere) {
    SP<probe_control> b = add_probe(root.get(), "B", &log, {20, 20, 100, 100});
    made_window w(&factory, root.get(), "Rest");
    w.move(50, 50);
    // The number of timers set is kept because the live count can't tell an untouched timer from
    // one cancelled and set again: both show 1.
    int const set_after_move = timers.timeouts_set;
    EXPECT_EQ(timers.live(400), 1);
    // The move re-sent after layout has no movement.
    w.move(50, 50, 0, 0);
    EXPECT_EQ(timers.timeouts_set, set_after_move);
    EXPECT_EQ(timers.live(400), 1);
    log.lines.clear();
    timers.fire(400);
    EXPECT_EQ(log.count("B rest"), 1);
    // Typing cancels a pending rest.
    w.move(60, 60);
    // The move just before starts a new rest, so the 0 expected next is due to the key and not to
    // the timer fired earlier.
    w.key_press('a', 0);
    EXPECT_EQ(timers.live(400), 0);
}

TEST_F(window_aspects_threads, tool_tips_wait_for_rest_then_follow_at_once) {
    SP<probe_control> b = add_probe(root.get(), "B", &log, {20, 20, 100, 100});
    SP<probe_control> c = add_probe(root.get(), "C", &log, {150, 20, 250, 100});
    b->tip = "B's tip";
    c->tip = "C's tip";
    made_window w(&factory, root.get(), "Tips");
    w.native->has_focus = true;
    // Counted with the test's own window already open, so one window more than this is the tip.
    std::size_t const windows_before = get_open_windows().size();

    w.move(50, 50);
    // The timer firing is not enough: the clock must also show 618 ms of rest. At 617 the same 650
    // ms timer opens nothing.
    step_ms(617);
    timers.fire(650);
    EXPECT_EQ(get_open_windows().size(), windows_before) << "shown before 618 ms of rest";

    // Away and back: a new rest starts with the arrival.
    w.move(5, 5);
    w.move(50, 50);
    step_ms(650);
    timers.fire(650);
    ASSERT_EQ(get_open_windows().size(), windows_before + 1) << "no tip after 650 ms";
    window_impl* first_tip = get_open_windows().back();
    EXPECT_EQ(first_tip->root_control()->attributes() & attr_expanded, attr_expanded);

    // In tool-tip mode the next control's tip opens at once.
    w.move(200, 50);
    // Neither the clock is stepped nor a timer fired since the pointer reached C, so this tip can
    // only come from the move itself.
    std::vector<window_impl*> const now = get_open_windows();
    ASSERT_FALSE(now.empty());
    window_impl* second_tip = now.back();
    EXPECT_NE(second_tip, first_tip);
    EXPECT_EQ(second_tip->root_control()->attributes() & attr_expanded, attr_expanded);
    // A press hides it.
    w.button(1, 1, 200, 50);
    // The tip's window goes away while the GTK loop runs, so the test waits for the count to drop.
    // The check after it reports the actual count if the wait gives up.
    test_support::run_gtk_until([&] { return get_open_windows().size() == windows_before; });
    EXPECT_EQ(get_open_windows().size(), windows_before);
}

TEST_F(window_aspects_threads, a_drag_finishing_with_pass_on_gives_the_release_to_the_bindings_and_the_tree) {
    pointer_binding released;
    released.button = 1;
    released.release_command = "released";
    mice.bindings.push_back(released);
    root->commands = {"released"};
    made_window w(&factory, root.get(), "Drag release");
    w.button(1, 1, 40, 40);
    // The test keeps its own reference, so that what the drag saw can still be read after the
    // window has let go of it.
    SP<scripted_drag> drag(new scripted_drag(drag_finished_pass_on));
    w.impl->begin_drag(drag.get());
    ASSERT_TRUE(w.impl->is_dragging());
    log.lines.clear();
    w.button(1, 0, 45, 40);
    EXPECT_FALSE(w.impl->is_dragging());
    ASSERT_EQ(drag->seen.size(), 1u);
    // Run once by the drag's hand-over, then seen by the tree as usual.
    EXPECT_EQ(log.starting("root run released").size(), 1u);
    EXPECT_EQ(log.count("root button"), 1);

    // Answering 2 keeps the release from the tree.
    w.button(1, 1, 40, 40);
    SP<scripted_drag> consuming(new scripted_drag(drag_finished));
    w.impl->begin_drag(consuming.get());
    log.lines.clear();
    // The release counts as handled although the tree never hears of it.
    EXPECT_TRUE(w.button(1, 0, 45, 40));
    EXPECT_EQ(log.count("root button"), 0);
}

// Counts its ticks and wants them only when told to.
struct tick_wanting_drag : scripted_drag {
    tick_wanting_drag() : scripted_drag(drag_finished) {}
    void tick(double) override { ++ticks; }
    bool wants_ticks() override { return wanted; }
    bool wanted = false;
    int ticks = 0;
};

TEST_F(window_aspects_threads, a_drag_ticks_only_while_it_wants_ticks_and_a_move_restarts_them) {
    made_window w(&factory, root.get(), "Drag ticks");
    // Only a shown window's frame clock runs.
    w.impl->show(true);
    SP<tick_wanting_drag> drag(new tick_wanting_drag);
    w.impl->begin_drag(drag.get());
    // Real time has to pass here, as the ticks come from the window's frame clock and not from the
    // stepped one.
    test_support::settle_gtk(150);
    EXPECT_EQ(drag->ticks, 0);

    drag->wanted = true;
    // Setting the flag wakes nothing by itself. The move makes the window ask again, and three
    // ticks then show that they keep coming without further events.
    w.move(50, 50);
    ASSERT_TRUE(test_support::run_gtk_until([&] { return drag->ticks >= 3; }));

    // The tick that finds the wish gone is the last.
    drag->wanted = false;
    // The wish is looked at after a tick has run, so one more tick still arrives once it is
    // withdrawn. The final count is therefore taken after that tick.
    int const before = drag->ticks;
    ASSERT_TRUE(test_support::run_gtk_until([&] { return drag->ticks > before; }));
    int const stopped = drag->ticks;
    w.move(60, 50);
    test_support::settle_gtk(150);
    EXPECT_EQ(drag->ticks, stopped);

    drag->wanted = true;
    w.move(70, 50);
    EXPECT_TRUE(test_support::run_gtk_until([&] { return drag->ticks > stopped; }));
    // Locals are destroyed in reverse order, the drag's reference before the window, so the drag
    // is ended while both still exist.
    w.impl->end_drag();
}

TEST_F(window_aspects_threads, a_scroll_during_a_drag_is_a_move_to_the_drag_and_still_a_scroll_to_the_tree) {
    made_window w(&factory, root.get(), "Drag scroll");
    SP<scripted_drag> drag(new scripted_drag(drag_finished));
    w.impl->begin_drag(drag.get());
    log.lines.clear();
    input_event wheel{};
    wheel.kind = scroll;
    wheel.data.scroll.x = 70;
    wheel.data.scroll.y = 80;
    wheel.data.scroll.dy = 1;
    w.send(wheel);
    ASSERT_EQ(drag->seen.size(), 1u);
    EXPECT_EQ(drag->seen[0].kind, mouse_move);
    EXPECT_EQ(drag->seen[0].data.mouse_move.x, 70);
    EXPECT_EQ(drag->seen[0].data.mouse_move.y, 80);
    // The wheel's dy of 1 is an amount to scroll and not a distance the pointer went, so the move
    // carries the position with no movement.
    EXPECT_EQ(drag->seen[0].data.mouse_move.dx, 0);
    EXPECT_EQ(drag->seen[0].data.mouse_move.dy, 0);
    EXPECT_EQ(log.count("root scroll"), 1);
    EXPECT_TRUE(w.impl->is_dragging());
    w.impl->end_drag();
}

TEST_F(window_aspects_threads, overlapping_resize_handles_start_one_drag_with_the_merged_cursor) {
    std::vector<int> ids;
    // The first handle is an upright strip, x 95 to 105, the second a level one, y 95 to 105. They
    // cross around (100,100), where the press below lands, while (10,10) is outside both.
    root->handles = {{{95, 0, 105, 200}, root, resize_cursor_x, 1}, {{0, 95, 300, 105}, root, resize_cursor_y, 2}};
    root->make_drag = [&](int id, input_event const&) {
        ids.push_back(id);
        return SP<drag_handler>(new scripted_drag(drag_finished, id == 1 ? resize_cursor_x : resize_cursor_y));
    };
    made_window w(&factory, root.get(), "Handles");
    w.move(10, 10);  // collects the handles
    EXPECT_TRUE(w.button(1, 1, 100, 100));
    // Each handle under the press is asked for its own drag, in the order of the list, and the
    // window then runs them as one.
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    ASSERT_TRUE(w.impl->is_dragging());
    // The cursor shapes combine as bits, so the two directions together give the diagonal one.
    EXPECT_EQ(w.impl->cursor_at(100, 100), resize_cursor_x | resize_cursor_y);
    EXPECT_TRUE(w.button(1, 0, 100, 100));
    EXPECT_FALSE(w.impl->is_dragging());
    // Off every handle a press starts nothing.
    ids.clear();
    w.button(1, 1, 10, 10);
    EXPECT_TRUE(ids.empty());
    EXPECT_FALSE(w.impl->is_dragging());
}

TEST_F(window_aspects_threads, a_touch_drag_is_a_pointer_drag_half_a_pixel_in_with_contact_size_12) {
    SP<scripted_drag> made;
    input_event start{};
    // The handle spans x 98 to 102. The touches at 90 and 93 are both outside it, so a drag can
    // start only because the finger's contact has a size.
    root->handles = {{{98, 0, 102, 200}, root, resize_cursor_x, 5}};
    root->make_drag = [&](int, input_event const& e) {
        start = e;
        made = new scripted_drag(drag_finished);
        return SP<drag_handler>(made);
    };
    made_window w(&factory, root.get(), "Touch drag");
    w.move(10, 10);
    // One finger that went down at (90,50): that start stays the same in each event while x and y
    // move on.
    auto touch_at = [&](double x, double y, bool lifted) {
        input_event e{};
        e.kind = touch;
        e.data.touch.count = 1;
        e.data.touch.points[0] = {x, y, 90, 50, 1, touch_point_first | (lifted ? touch_point_ended : 0u)};
        return w.send(e);
    };
    touch_at(90, 50, false);
    // 3.5 pixels short of the handle: the finger's contact reaches it.
    EXPECT_TRUE(touch_at(93, 50, false));
    ASSERT_TRUE(made);
    EXPECT_EQ(start.kind, mouse_button);
    // The drag starts from the second touch, 93 + 0.5, and not from the first at 90.
    EXPECT_EQ(start.data.mouse_button.x, 93.5);
    EXPECT_EQ(start.data.mouse_button.y, 50.5);
    EXPECT_EQ(start.data.mouse_button.factor, 12.0);
    EXPECT_EQ(start.data.mouse_button.clicks, 1);
    EXPECT_TRUE(touch_at(96, 52, false));
    EXPECT_TRUE(touch_at(96, 52, true));
    ASSERT_EQ(made->seen.size(), 2u);
    EXPECT_EQ(made->seen[0].kind, mouse_move);
    // Moves keep the finger's own position, 96, while the press and the release are shifted by
    // half a pixel: 93 to 93.5 and 96 to 96.5.
    EXPECT_EQ(made->seen[0].data.mouse_move.x, 96);
    EXPECT_EQ(made->seen[1].kind, mouse_button);
    EXPECT_EQ(made->seen[1].data.mouse_button.clicks, 0);
    EXPECT_EQ(made->seen[1].data.mouse_button.x, 96.5);
    EXPECT_EQ(made->seen[1].data.mouse_button.y, 52.5);
    EXPECT_FALSE(w.impl->is_dragging());
}

TEST_F(window_aspects_threads, ctrl_alt_release_of_button_1_logs_the_tree_under_the_pointer) {
    SP<probe_control> b = add_probe(root.get(), "B", &log, {20, 20, 100, 100});
    b->set_theme_class("inner_probe");
    b->add_attributes(attr_selected, false);
    made_window w(&factory, root.get(), "Dump");
    api_log_control_tree(true);
    test_support::log_lines lines;
    uint32_t const ctrl_alt = key_modifier::ctrl | key_modifier::alt;
    struct row {
        int button;
        uint32_t modifiers;
        bool dumped;
    };
    // The modifiers must be ctrl and alt and no other key: shift stops the dump, a held button's
    // bit does not. Button 3 never dumps, whatever is held.
    for (row const& r : {row{1, ctrl_alt, true}, row{1, ctrl_alt | key_modifier::shift, false},
                         row{1, key_modifier::ctrl, false}, row{1, ctrl_alt | key_modifier::button3, true},
                         row{3, ctrl_alt, false}}) {
        lines.lines.clear();
        w.button(r.button, 1, 30, 40, r.modifiers);
        // Press and release are both sent and a single line is expected, so the press must not log
        // one of its own.
        w.button(r.button, 0, 30, 40, r.modifiers);
        std::vector<std::string> const found = lines.containing("control tree at: ");
        // A failed count has to end the test here, as found[0] is read next.
        ASSERT_EQ(found.size(), r.dumped ? 1u : 0u) << r.button << " " << r.modifiers;
        if (r.dumped) {
            // A child is indented by one space under its parent, and its attributes stand in
            // brackets, left out when there are none. B's frame from 20 to 100 gives the size 80.
            EXPECT_NE(found[0].find("control tree at: 30,40\nroot_probe pos: 0,0 size: 300,200\n"
                                    " inner_probe [selected] pos: 20,20 size: 80,80\n"),
                      std::string::npos)
                << found[0];
        }
    }
    api_log_control_tree(false);
}

TEST_F(window_aspects_threads, command_strings_run_along_the_focus_chain_and_focus_walks_it) {
    SP<probe_control> panel = add_probe(root.get(), "panel", &log, {0, 0, 100, 100});
    panel->commands = {"show_panel"};
    made_window first(&factory, root.get(), "Commands");
    // This puts the root and the panel on the focus chain. The command is sent to the window but
    // run by the panel, which lists it.
    panel->focus(root.get());
    log.lines.clear();
    input_event command{};
    command.kind = command_string;
    command.data.command_string.text = "show_panel {\"x\": 1}";
    EXPECT_TRUE(first.send(command));
    EXPECT_EQ(log.starting("panel run"), (std::vector<std::string>{"panel run show_panel {\"x\": 1}"}));
    test_support::log_lines lines;
    command.data.command_string.text = "show_panel {";
    // The unclosed brace makes the arguments unreadable, so the command is refused and logged once
    // even though the panel knows its name.
    EXPECT_FALSE(first.send(command));
    EXPECT_EQ(lines.containing("Unable to parse command: show_panel {").size(), 1u);

    // Focus: root first down the chain, and the window moves to the end of
    // the activation order.
    SP<probe_control> other_root(new probe_control("other", &log));
    made_window second(&factory, other_root.get(), "Second");
    // The newest window stands last, so the first one can only get there again through the focus
    // event.
    ASSERT_EQ(get_open_windows().back(), second.impl);
    log.lines.clear();
    input_event focus{};
    focus.kind = focus_in;
    EXPECT_TRUE(first.send(focus));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"root gained", "panel gained"}));
    EXPECT_EQ(get_open_windows().back(), first.impl);
    log.lines.clear();
    focus.kind = focus_out;
    EXPECT_TRUE(first.send(focus));
    // Losing focus is told from the root down as well, not in reverse.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"root lost", "panel lost"}));
}

}  // namespace
