// Pointer motion, crossings, shapes, touch, touch-pad and kinetic scrolling
// and the input method, on windows of this process: motion comes from
// xdotool; what XTEST cannot make (touch, touch-pad scroll stops, input
// method signals) is handed to the widgets as GDK events.

#include <glib-object.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/interfaces/input_client.h"
#include "platform/interfaces/input_event.h"
#include "platform/pointer_input.h"
#include "platform/px_window_record.h"
#include "tests/platform/display/gtk_in_process.h"
#include "tests/platform/display/gtk_test_calls.h"

namespace {

using test_support::run_gtk_until;
using test_support::settle_gtk;
using test_support::shown_window;

// The skip leaves the enclosing function, so this belongs directly in a test body. Every tool is
// looked up before the test does any work.
#define REQUIRE_TOOLS(rig)                                                                      \
    REQUIRE_GTK_RIG(rig);                                                                       \
    for (char const* tool : {"wmctrl", "xdotool", "xwininfo"})                                  \
        if (test_support::find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed"

// GDK's own answer for the cursor the window shows: -1 for none.
int shown_cursor_type(px_window_t* window) { return gtk_test_shown_cursor_type(window->gtk_window); }

// Turns a named cursor into the same numbering that shown_cursor_type returns, so the two can be
// compared directly.
int cursor(gtk_test_cursor named) { return gtk_test_cursor_type_of(named); }

// Returns copies in their order of arrival, so a result stays usable after the window's own list
// has been cleared.
std::vector<input_event> of_kind(std::vector<input_event> const& events, input_event_kind kind) {
    std::vector<input_event> kept;
    for (input_event const& event : events)
        if (event.kind == kind) kept.push_back(event);
    return kept;
}

// Moves the pointer to a point of the content with xdotool.
void move_pointer_to(shown_window& window, double x, double y) {
    // The origin is read on every call because xdotool takes whole screen coordinates, while the
    // tests think in content coordinates. Nothing is waited for here; the caller must wait until
    // the window has seen the motion.
    vec2 const origin = px_get_window_origin(window.window);
    window.rig->run({"xdotool", "mousemove", std::to_string(static_cast<int>(origin.x + x)),
                     std::to_string(static_cast<int>(origin.y + y))});
}

TEST(window_pointer_threads, motion_reports_the_movement_since_the_last_position) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Motion");
    // Gives the window a known last position, from which the first movement below is measured.
    move_pointer_to(window, 50, 60);
    ASSERT_TRUE(run_gtk_until([&] { return !of_kind(window.events, input_event_kind::mouse_move).empty(); }));
    settle_gtk();
    window.events.clear();
    // Each target waits for its own motion before the next is sent, so the moves are not merged.
    // The expected movements are 30, 10, then -5, 30, then 45, 0.
    for (auto [x, y] : {std::pair{80, 70}, {75, 100}, {120, 100}}) {
        std::size_t const before = of_kind(window.events, input_event_kind::mouse_move).size();
        move_pointer_to(window, x, y);
        ASSERT_TRUE(run_gtk_until([&] { return of_kind(window.events, input_event_kind::mouse_move).size() > before; }));
        settle_gtk(100);
    }
    std::vector<input_event> const moves = of_kind(window.events, input_event_kind::mouse_move);
    ASSERT_FALSE(moves.empty());
    // Every event must start where the one before it ended. Checking the chain, and not the number
    // of events, still holds if one move arrives in several steps.
    double x = 50, y = 60;
    for (input_event const& move : moves) {
        EXPECT_EQ(move.data.mouse_move.dx, move.data.mouse_move.x - x);
        EXPECT_EQ(move.data.mouse_move.dy, move.data.mouse_move.y - y);
        x = move.data.mouse_move.x;
        y = move.data.mouse_move.y;
    }
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 100);
    // Leaving the window is reported, and the next entry is a motion without
    // movement.
    vec2 const origin = px_get_window_origin(window.window);
    rig->run({"xdotool", "mousemove", std::to_string(static_cast<int>(origin.x + 400)), "5"});
    ASSERT_TRUE(run_gtk_until([&] { return !of_kind(window.events, input_event_kind::mouse_leave).empty(); }));
    // Cleared so that the first motion found below is the one that enters the window.
    window.events.clear();
    move_pointer_to(window, 30, 40);
    ASSERT_TRUE(run_gtk_until([&] { return !of_kind(window.events, input_event_kind::mouse_move).empty(); }));
    input_event const entered = of_kind(window.events, input_event_kind::mouse_move).front();
    EXPECT_EQ(entered.data.mouse_move.x, 30);
    EXPECT_EQ(entered.data.mouse_move.y, 40);
    // Leaving makes the window forget its last position. Measured from the old 120, 100, this
    // entry would report -90 and -60.
    EXPECT_EQ(entered.data.mouse_move.dx, 0);
    EXPECT_EQ(entered.data.mouse_move.dy, 0);
}

TEST(window_pointer_threads, shape_kinds_show_their_gdk_cursors) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Shapes");
    // The kinds from 8 up combine as bits. 24 is 8 | 16 and stays horizontal, 96 is 32 | 64 and
    // stays vertical, while 40 is 8 | 32, mixes both directions and gets the fleur. Kind 0 shows
    // no cursor of its own, hence -1.
    struct {
        int kind;
        int type;
    } const cases[] = {{1, cursor(gtk_test_xterm)},     {2, cursor(gtk_test_xterm)},
                       {3, cursor(gtk_test_hand)},      {8, cursor(gtk_test_h_arrows)},
                       {16, cursor(gtk_test_h_arrows)}, {24, cursor(gtk_test_h_arrows)},
                       {32, cursor(gtk_test_v_arrows)}, {64, cursor(gtk_test_v_arrows)},
                       {96, cursor(gtk_test_v_arrows)}, {40, cursor(gtk_test_fleur)},
                       {4, cursor(gtk_test_fleur)},     {0, -1}};
    for (auto const& c : cases) {
        px_window_set_cursor(window.window, c.kind);
        EXPECT_EQ(shown_cursor_type(window.window), c.type) << "kind " << c.kind;
    }
    // Regions decide at the pointer; where none holds it, the handler does.
    move_pointer_to(window, 20, 20);
    // Regions are matched against the position the window has recorded, so it must have seen the
    // motion before they are used.
    ASSERT_TRUE(run_gtk_until([&] { return window.window->pointer_x == 20; }));
    // The point 20, 20 lies in the first two regions, so their kinds are joined. 70, 70 lies in
    // none, and 150, 150 only in the third.
    px_cursor_region const regions[] = {{0, 0, 50, 50, 8}, {10, 10, 30, 30, 32}, {100, 100, 200, 200, 3}};
    px_window_set_cursor_regions(window.window, regions, 3);
    px_window_use_cursor_regions(window.window);
    EXPECT_EQ(shown_cursor_type(window.window), cursor(gtk_test_fleur));  // 8 | 32, a corner
    // This answer counts only outside the regions: it gives the text cursor at 70, 70, while at
    // 150, 150 the region's kind 3 wins over it.
    window.handler->cursor = 1;
    move_pointer_to(window, 70, 70);
    ASSERT_TRUE(run_gtk_until([&] { return shown_cursor_type(window.window) == cursor(gtk_test_xterm); }));
    move_pointer_to(window, 150, 150);
    ASSERT_TRUE(run_gtk_until([&] { return shown_cursor_type(window.window) == cursor(gtk_test_hand); }));
}

TEST(window_pointer_threads, the_pointer_hides_only_a_while_after_the_last_motion) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Hiding");
    px_window_set_cursor(window.window, 1);
    move_pointer_to(window, 40, 40);
    ASSERT_TRUE(run_gtk_until([&] { return window.window->pointer_x == 40; }));
    // Straight after the motion typing leaves the pointer alone.
    px_window_hide_pointer(window.window);
    EXPECT_EQ(shown_cursor_type(window.window), cursor(gtk_test_xterm));
    // Lets enough quiet time pass since the last motion for the next request to take effect.
    settle_gtk(400);
    px_window_hide_pointer(window.window);
    EXPECT_EQ(shown_cursor_type(window.window), cursor(gtk_test_blank));
    // Any new motion ends the hiding and brings back the shape that was set before it.
    move_pointer_to(window, 60, 45);
    EXPECT_TRUE(run_gtk_until([&] { return shown_cursor_type(window.window) == cursor(gtk_test_xterm); }));
}

// Each paint asks for the shape under the pointer; GDK is told only of a
// change, whether the pointer shows or is hidden.
TEST(window_pointer_threads, a_paint_sets_the_pointer_shape_only_when_it_changes) {
    REQUIRE_TOOLS(rig);
    // Declared before the window because the counter is written through a pointer for as long as
    // the window lives.
    int cursor_sets = 0;
    shown_window window(rig, "Repaints");
    gtk_test_count_cursor_sets(window.window->gtk_window, &cursor_sets);
    window.handler->cursor = 1;
    // No regions have been set, so from here on the handler's answer decides the shape.
    px_window_use_cursor_regions(window.window);
    move_pointer_to(window, 40, 40);
    ASSERT_TRUE(run_gtk_until([&] { return window.window->pointer_x == 40; }));
    // The steps below depend on this start: the first expects no change because the text cursor is
    // already showing.
    ASSERT_EQ(shown_cursor_type(window.window), cursor(gtk_test_xterm));
    // Counts paints before asking for one, so an earlier paint cannot satisfy the wait. The result
    // is false if no new paint arrives in time.
    auto repaint = [&] {
        int const before = window.handler->paints;
        px_window_invalidate(window.window, 0, 0, 50, 50);
        return run_gtk_until([&] { return window.handler->paints > before; });
    };
    // Each step starts from the shape the one before it left, so their order matters. Going from
    // kind 1 to 3 sets the cursor once, 3 to 0 once, 0 to 0 not at all and 0 to 1 once. While the
    // pointer is hidden, a change from 1 to 3 sets nothing and the blank cursor stays.
    struct {
        int handler_cursor;
        bool hidden;
        int type;
        int sets;  // at the first of two paints; the second sets none
    } const steps[] = {{1, false, cursor(gtk_test_xterm), 0},
                       {3, false, cursor(gtk_test_hand), 1},
                       {0, false, -1, 1},
                       {0, false, -1, 0},
                       {1, false, cursor(gtk_test_xterm), 1},
                       {1, true, cursor(gtk_test_blank), 0},
                       {3, true, cursor(gtk_test_blank), 0}};
    for (auto const& step : steps) {
        window.handler->cursor = step.handler_cursor;
        // Hides the pointer only on the first hidden step; the next one finds it blank already and
        // so tests a new kind under a hidden pointer.
        if (step.hidden && shown_cursor_type(window.window) != cursor(gtk_test_blank)) {
            settle_gtk(400);
            px_window_hide_pointer(window.window);
        }
        // Reset after the hiding, which sets a cursor itself and must not be counted as the work
        // of the paint.
        cursor_sets = 0;
        ASSERT_TRUE(repaint());
        EXPECT_EQ(shown_cursor_type(window.window), step.type) << "handler's kind " << step.handler_cursor;
        EXPECT_EQ(cursor_sets, step.sets) << "handler's kind " << step.handler_cursor;
        cursor_sets = 0;
        // A second paint with nothing changed must leave GDK alone, whatever the first one did.
        ASSERT_TRUE(repaint());
        EXPECT_EQ(shown_cursor_type(window.window), step.type) << "handler's kind " << step.handler_cursor;
        EXPECT_EQ(cursor_sets, 0) << "handler's kind " << step.handler_cursor;
    }
}

// The type is local to this file, so gtk_test_touch receives only the number. The order of the
// names must therefore agree with what that function expects.
enum touch_phase { touch_begin, touch_update, touch_end, touch_cancel };

// A GDK touch event handed to the drawing area, as GTK would.
void touch(px_window_t* window, touch_phase phase, unsigned sequence, double x, double y) {
    // The event must be reported as handled even when its point is dropped, as with an unknown
    // sequence or a ninth finger.
    EXPECT_TRUE(gtk_test_touch(window->drawing_area, phase, sequence, x, y));
}

TEST(window_pointer_threads, touch_points_are_held_from_begin_to_end) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Touch");
    window.events.clear();
    touch(window.window, touch_begin, 7, 10, 20);
    touch(window.window, touch_begin, 9, 30, 40);
    touch(window.window, touch_update, 7, 15, 25);
    touch(window.window, touch_update, 99, 1, 1);  // unknown: dropped
    touch(window.window, touch_end, 7, 16, 26);
    touch(window.window, touch_cancel, 9, 31, 41);
    std::vector<input_event> const events = of_kind(window.events, input_event_kind::touch);
    // Six touches give five events, because the update of sequence 99 belongs to no held point.
    ASSERT_EQ(events.size(), 5u);
    struct point {
        double x, y, start_x, start_y;
        uint32_t id, flags;
    };
    // Each row is one event and lists all points held at that moment, not just the one that
    // changed. Began appears only in the event that starts a point, and a point that ends is
    // listed once more before it goes. First marks the head of the list, so 9 takes it over once 7
    // is gone. A cancel is reported as an end.
    std::vector<std::vector<point>> const expected = {
        {{10, 20, 10, 20, 7, touch_point_first | touch_point_began}},
        {{10, 20, 10, 20, 7, touch_point_first}, {30, 40, 30, 40, 9, touch_point_began}},
        {{15, 25, 10, 20, 7, touch_point_first}, {30, 40, 30, 40, 9, 0}},
        {{16, 26, 10, 20, 7, touch_point_first | touch_point_ended}, {30, 40, 30, 40, 9, 0}},
        {{31, 41, 30, 40, 9, touch_point_first | touch_point_ended}},
    };
    for (std::size_t e = 0; e < events.size(); ++e) {
        touch_event_fields const& got = events[e].data.touch;
        // Asserted, because the loop below reads as many points as the row has and must not run
        // past those the event holds.
        ASSERT_EQ(got.count, static_cast<int32_t>(expected[e].size())) << "event " << e;
        for (std::size_t p = 0; p < expected[e].size(); ++p) {
            point const& want = expected[e][p];
            touch_point const& have = got.points[p];
            EXPECT_EQ(have.x, want.x) << e << "/" << p;
            EXPECT_EQ(have.y, want.y) << e << "/" << p;
            EXPECT_EQ(have.start_x, want.start_x) << e << "/" << p;
            EXPECT_EQ(have.start_y, want.start_y) << e << "/" << p;
            EXPECT_EQ(have.id, want.id) << e << "/" << p;
            EXPECT_EQ(have.flags, want.flags) << e << "/" << p;
        }
    }
    // Eight points at most: a ninth is dropped.
    window.events.clear();
    // Uses n as sequence and as both coordinates. The first eight give an event each, and the
    // ninth gives none.
    for (unsigned n = 1; n <= 9; ++n) touch(window.window, touch_begin, n, n, n);
    std::vector<input_event> const begun = of_kind(window.events, input_event_kind::touch);
    ASSERT_EQ(begun.size(), 8u);
    EXPECT_EQ(begun.back().data.touch.count, 8);
    // The end for 9 finds no held point and changes nothing. The other eight must leave the list
    // empty.
    for (unsigned n = 1; n <= 9; ++n) touch(window.window, touch_end, n, n, n);
    EXPECT_TRUE(window.window->touches.empty());
}

// The caller supplies the event times, so the speed worked out from them does not depend on how
// fast the test runs.
void scroll(px_window_t* window, unsigned time_ms, double dy, bool stop) {
    gtk_test_smooth_scroll(window->drawing_area, time_ms, dy, stop);
}

TEST(window_pointer_threads, a_touch_pad_stop_scrolls_on_by_a_quarter_of_the_speed) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Kinetic");
    // Scroll events carry the pointer's position, and the steps below are expected at x 50.
    move_pointer_to(window, 50, 50);
    ASSERT_TRUE(run_gtk_until([&] { return window.window->pointer_x == 50; }));
    window.events.clear();
    // Two scrolls 20 ms apart: a speed of 2 / 0.02 = 100 units a second.
    scroll(window.window, 100000, 2, false);
    scroll(window.window, 100020, 2, false);
    std::vector<input_event> const direct = of_kind(window.events, input_event_kind::scroll);
    ASSERT_EQ(direct.size(), 2u);
    for (input_event const& event : direct) {
        EXPECT_EQ(event.data.scroll.smooth, 1);
        EXPECT_EQ(event.data.scroll.dy, 2);
        EXPECT_EQ(event.data.scroll.sy, 6);
    }
    window.events.clear();
    // The stop comes 10 ms after the last scroll. It sends no scroll itself; it only starts the
    // motion, whose steps arrive with later frames, so none can be there before the main loop
    // runs.
    scroll(window.window, 100030, 0, true);
    EXPECT_TRUE(of_kind(window.events, input_event_kind::scroll).empty());
    // An id of 0 means that no tick is installed, so this waits for the motion to run out by
    // itself.
    ASSERT_TRUE(run_gtk_until([&] { return window.window->kinetic_tick_id == 0; }));
    // The offsets run from -25 towards 0 and stop once the motion is slower
    // than one unit a second: 25 e^(-4s) < 0.25 leaves less than 0.25.
    std::vector<input_event> const steps = of_kind(window.events, input_event_kind::scroll);
    ASSERT_GT(steps.size(), 2u);
    // Frames come when they come, so only the direction of each step is
    // certain; the first may carry a time just before the start.
    double total = 0;
    // Each step is the difference between two offsets, so their sum is the last offset minus the
    // first. From -25 to somewhere between -0.25 and 0 this gives more than 24.75 and at most 25,
    // however the frames fall. The speed 100 e^(-4s) drops below one after about 1.15 seconds.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        scroll_event_fields const& step = steps[i].data.scroll;
        EXPECT_EQ(step.smooth, 1);
        EXPECT_EQ(step.x, 50);
        EXPECT_EQ(step.sx, 0);
        total += step.sy;
        // The first step is left out of the direction check but still counts towards the total.
        if (i > 0) {
            EXPECT_GT(step.sy, 0) << i;
        }
    }
    EXPECT_GT(total, 25 - 0.25);
    EXPECT_LE(total, 25);
}

TEST(window_pointer_threads, a_motion_or_another_scroll_stops_kinetic_scrolling) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Kinetic stop");
    // Two scrolls with different times are needed for a speed; here it is 3 / 0.01 = 300 units a
    // second.
    scroll(window.window, 200000, 3, false);
    scroll(window.window, 200010, 3, false);
    scroll(window.window, 200020, 0, true);
    EXPECT_NE(window.window->kinetic_tick_id, 0u);
    scroll(window.window, 200030, 1, false);
    // Checked without running the main loop, so the new scroll has to remove the tick before it
    // returns.
    EXPECT_EQ(window.window->kinetic_tick_id, 0u);
    scroll(window.window, 200040, 0, true);
    EXPECT_NE(window.window->kinetic_tick_id, 0u);
    move_pointer_to(window, 70, 80);
    // The pointer may already be at the first target, in which case only this second move is
    // certain to produce a motion.
    move_pointer_to(window, 90, 100);
    EXPECT_TRUE(run_gtk_until([&] { return window.window->kinetic_tick_id == 0; }));
}

class recording_client final : public px_input_client {
public:
    // One selection running forwards, one bare caret and one running backwards, so a mix-up of the
    // two ends would show in the result.
    std::vector<px_input_selection> selections() override { return {{3, 5}, {10, 10}, {20, 12}}; }
    // Only records the call. The selections stay as they are, so the answer does not depend on
    // earlier edits.
    void insert_text(substring text, std::vector<px_input_selection> const& ranges) override {
        calls.push_back({text.str(), ranges});
    }
    struct call {
        std::string text;
        std::vector<px_input_selection> ranges;
    };
    std::vector<call> calls;
};

TEST(window_pointer_threads, delete_surrounding_edits_around_every_caret_at_once) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Surrounding");
    // Starts as TRUE so that the FALSE checked below must have been written by the emission.
    gboolean handled = TRUE;
    // The arguments are an offset of -1 from the caret and a length of 2, followed by the place
    // for the signal's return value.
    g_signal_emit_by_name(window.window->im_context, "delete-surrounding", -1, 2, &handled);
    EXPECT_FALSE(handled) << "no input client";
    recording_client client;
    window.handler->client = &client;
    g_signal_emit_by_name(window.window->im_context, "delete-surrounding", -1, 2, &handled);
    EXPECT_TRUE(handled);
    // All carets are changed by one call with three ranges. Separate calls would shift the
    // positions of the later ones.
    ASSERT_EQ(client.calls.size(), 1u);
    EXPECT_EQ(client.calls[0].text, "");
    std::vector<std::pair<long, long>> ranges;
    for (px_input_selection const& range : client.calls[0].ranges) ranges.emplace_back(range.a, range.b);
    // Around the caret, the `b` end, whichever way the selection runs.
    EXPECT_EQ(ranges, (std::vector<std::pair<long, long>>{{4, 6}, {9, 11}, {11, 13}}));
    // The client is declared after the window and so is destroyed first. The handler must not keep
    // pointing to it.
    window.handler->client = nullptr;
}

TEST(window_pointer_threads, a_commit_gives_one_character_event_per_code_point) {
    REQUIRE_TOOLS(rig);
    shown_window window(rig, "Commit");
    window.events.clear();
    // The text holds characters of two, three and four UTF-8 bytes. Nine bytes must give three
    // events, so the text is decoded and not passed on byte by byte.
    g_signal_emit_by_name(window.window->im_context, "commit", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    std::vector<input_event> const characters = of_kind(window.events, input_event_kind::character);
    ASSERT_EQ(characters.size(), 3u);
    EXPECT_EQ(characters[0].data.character.code_point, 0xE9u);
    EXPECT_EQ(characters[1].data.character.code_point, 0x20ACu);
    // This code point does not fit in 16 bits, so it also shows that the event carries it whole
    // and not as a surrogate pair.
    EXPECT_EQ(characters[2].data.character.code_point, 0x1F600u);
}

}  // namespace
