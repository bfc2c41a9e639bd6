// Touch gestures: taps and long presses become clicks half a pixel in, a
// drag along an allowed axis a press, moves and a release, any other drag
// scrolling that goes on kinetically after a flick.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/interfaces/input_event.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/control.h"
#include "ui/control/pointer_gesture_state.h"
#include "ui/control/ui_clock.h"

namespace {

// A window with a native side that keeps what the gestures send it.
class recording_window : public fake_window, public px_window_event_handler {
public:
    px_window_event_handler* event_handler() override { return this; }
    // Only an address: no px_window_t lies behind it, so it can be compared or tested for null but
    // not read through.
    px_window_t* native_window() override { return reinterpret_cast<px_window_t*>(this); }
    // Keeps a copy, so the tests can look at the events after the sender's own object is gone, and
    // answers true as a window that took the event.
    bool handle_event(input_event const& event) override {
        received.push_back(event);
        return true;
    }
    void paint(px_render_context*, rect const*, int, rect) override {}
    void layout() override {}
    void update() override {}
    bool can_close() override { return true; }
    void close_requested(function<void(bool) &&> answer) override { std::move(answer)(true); }
    int cursor_at(double, double) override { return 0; }
    drag_answer drag_enter(std::vector<substring> const&, int, double, double) override { return {}; }
    drag_answer drag_motion(std::vector<substring> const&, int, double, double) override { return {}; }
    void drag_leave() override {}
    int drop(px_drag_drop_data const&, double, double) override { return 0; }
    void frame_tick(double) override {}
    px_input_client* input_client() override { return nullptr; }

    std::vector<input_event> received;
};

// The clock is a plain function that captures nothing, so its time has to live in a global. The
// fixture puts it to 100 before a test and the test moves it on by hand, which makes hold times
// exact and free of real waiting.
double stepped_now = 0;
double stepped_clock() { return stepped_now; }

// A 400 x 400 control as the root of a recording window. Touches go in at the control, and the
// mouse events made from them come out in window.received, so a test reads the whole translation
// there.
struct Touches : ::testing::Test {
    Touches() {
        set_ui_clock(stepped_clock);
        stepped_now = 100;
        target->set_frame({0, 0, 400, 400});
        window.attach_root(target.get());
    }
    // The clock set in the constructor is global and would stay in force for later tests in the
    // same process, so it is taken away here.
    ~Touches() override { set_ui_clock(nullptr); }

    // Sends one sample of a single-finger touch straight to the control, with no hit testing in
    // between. Down, move and lift differ only in the calls: the first call is the down, later
    // ones are moves, and lifted adds the ended flag to the flags of an ordinary sample.
    void touch_at(double x, double y, bool lifted = false) {
        input_event e{};
        e.kind = touch;
        e.data.touch.count = 1;
        e.data.touch.points[0] = {x, y, x, y, 1, touch_point_first | (lifted ? touch_point_ended : 0u)};
        target->handle_message(0, &e);
    }

    // Members are destroyed in reverse order, so the window goes first, while the control it has
    // as root is still held here.
    SP<control> target{new control};
    recording_window window;
};

// Holding for 0.3 s gives button 1 and for 0.6 s button 2, so the limit for a long press lies
// between the two. Both touches wander a little, to show that small moves spoil neither.
TEST_F(Touches, a_short_touch_clicks_at_the_lift_point_and_a_long_one_right_clicks) {
    struct row {
        double held;
        int button;
    };
    // The clock is not put back between rows: the first touch runs from 100 to 100.3, the second
    // from 100.3 to 100.9. Only the time since the touch went down may count.
    for (row const& r : {row{0.3, 1}, row{0.6, 2}}) {
        window.received.clear();
        touch_at(50, 60);
        stepped_now += r.held / 2;
        // From (50, 60) this is 4 across and 3 down, 5 pixels in a straight line.
        touch_at(54, 63);  // within 8 pixels: still a tap
        stepped_now += r.held / 2;
        touch_at(53, 62);
        // The lift repeats the last point at the same clock value. The click goes there and not to
        // where the finger came down: 53 + 0.5 and 62 + 0.5.
        touch_at(53, 62, true);
        // An assertion that ends the test, because the loop below indexes two events and would
        // read past the end of a shorter list.
        ASSERT_EQ(window.received.size(), 2u) << r.held;
        for (int i = 0; i < 2; ++i) {
            auto const& b = window.received[i].data.mouse_button;
            EXPECT_EQ(window.received[i].kind, mouse_button);
            EXPECT_EQ(b.button, r.button);
            EXPECT_EQ(b.x, 53.5);
            EXPECT_EQ(b.y, 62.5);
            EXPECT_EQ(b.factor, 12.0);
            // The modifiers carry the button as well, 1 or 2, on the press and on the release
            // alike.
            EXPECT_EQ(b.modifiers, static_cast<uint32_t>(r.button));
            // The click count tells the two events apart: 1 is the press, 0 the release.
            EXPECT_EQ(b.clicks, i == 0 ? 1 : 0);
        }
    }
}

TEST_F(Touches, an_allowed_drag_becomes_press_moves_and_release) {
    target->gesture_state();  // made by the first touch below
    touch_at(10, 10);
    // Set between the touch down and the first move, because that move settles whether the touch
    // is a drag or a scroll. Any later and the choice would have been made without it.
    target->gesture_state()->horizontal_drag_allowed = true;
    // 20 pixels across and 2 down: past the 8 pixel limit and mostly along the allowed axis, so
    // the drag starts here.
    touch_at(30, 12);
    touch_at(40, 13);
    touch_at(40, 13, true);
    std::vector<input_event_kind> kinds;
    for (auto const& e : window.received) kinds.push_back(e.kind);
    // Four touch samples give three events: the touch down sends nothing, as it could still turn
    // into a tap, a long press or a scroll.
    EXPECT_EQ(kinds, (std::vector<input_event_kind>{mouse_button, mouse_move, mouse_button}));
    EXPECT_EQ(window.received[0].data.mouse_button.clicks, 1);
    // The press is placed where the drag was recognised, at 30 plus half a pixel, not at the touch
    // down at 10.
    EXPECT_EQ(window.received[0].data.mouse_button.x, 30.5);
    // A move keeps the touch's own coordinate. The half pixel is added to presses and releases, as
    // in the 30.5 and 40.5 around it.
    EXPECT_EQ(window.received[1].data.mouse_move.x, 40);
    // Modifier 1 says that button 1 is held during the move.
    EXPECT_EQ(window.received[1].data.mouse_move.modifiers, 1u);
    EXPECT_EQ(window.received[2].data.mouse_button.clicks, 0);
    EXPECT_EQ(window.received[2].data.mouse_button.x, 40.5);
}

// The finger goes up from y 500 to y 300 in 21 samples, 10 pixels every 0.01 s. At 1000 pixels a
// second, a fifth of the speed is 200 pixels still to scroll after the release.
TEST(pointer_gesture_state, a_flick_scrolls_on_about_a_fifth_of_its_speed_in_shrinking_steps) {
    pointer_gesture_state state;
    // Down at 1000 px/s over 0.2 s.
    for (int i = 0; i <= 20; ++i) state.add_sample(100, 500 - i * 10, i * 0.01);
    gesture_steps released = state.release();
    // The flag asks the caller to go on calling kinetic_step; the state has no timer in this test
    // and moves on only when stepped.
    ASSERT_TRUE(released.continue_kinetic);
    ASSERT_EQ(released.gestures.size(), 1u);
    // The release itself scrolls by nothing and is not marked as the last gesture. The distance of
    // the flick comes entirely from the steps that follow.
    EXPECT_EQ(released.gestures[0].delta, (vec2{0, 0}));
    EXPECT_EQ(released.gestures[0].flags, 0u);

    double total = 0, previous = 1e9;
    int steps = 0;
    bool last_flagged = false;
    // Frames 16 ms apart, the first one frame after the last sample at 0.2 s. The limit of 1000
    // steps turns a scroll that does not end into a failed last_flagged check below instead of a
    // hang.
    for (double t = 0.2 + 0.016; steps < 1000; t += 0.016) {
        gesture_steps const s = state.kinetic_step(t);
        ASSERT_EQ(s.gestures.size(), 1u);
        gesture const& g = s.gestures[0];
        EXPECT_TRUE(g.flags & gesture_kinetic);
        EXPECT_EQ(g.position, (vec2{100, 500}));  // the touch's first point
        EXPECT_EQ(g.delta.x, 0);
        // A step may be up to one pixel longer than the one before. The first is compared with 1e9
        // and so passes at any sensible length.
        EXPECT_LE(std::fabs(g.delta.y), previous + 1) << "steps shrink";
        previous = std::fabs(g.delta.y);
        total += g.delta.y;
        ++steps;
        // The step that clears continue_kinetic still carries a gesture, the one flagged as last.
        // Its delta is already in total, so a caller must apply it before it stops stepping.
        if (!s.continue_kinetic) {
            last_flagged = g.flags & gesture_last;
            break;
        }
        EXPECT_FALSE(g.flags & gesture_last);
    }
    EXPECT_TRUE(last_flagged);
    EXPECT_GT(steps, 3);
    // Moving the content up: about 200 pixels in all, short of it by at
    // most the last few pixels.
    EXPECT_LE(total, -190);
    // The finger moved towards smaller y, so the deltas are negative, and their sum may not pass
    // the 200 pixels worked out from the speed.
    EXPECT_GE(total, -200);
    // Nothing more once it has stopped running.
    EXPECT_EQ(state.phase, pointer_gesture_state::kinetic);
    state.add_sample(0, 0, 5.0);
    EXPECT_EQ(state.phase, pointer_gesture_state::idle);
    EXPECT_TRUE(state.kinetic_step(5.1).gestures.empty());
}

// Two ways for a scroll to end without running on: a release that is too slow, and a new touch
// during the kinetic part. The first is reported with a closing gesture, the second gives none.
TEST(pointer_gesture_state, a_slow_release_ends_with_one_still_scroll_and_a_new_touch_stops_silently) {
    pointer_gesture_state slow;
    slow.add_sample(0, 0, 0);
    slow.add_sample(0, 20, 1.0);
    // The speed at the end decides. The second before covered 20 pixels, this one a single pixel,
    // and the release does not go on kinetically.
    slow.add_sample(0, 21, 2.0);  // 1 px/s at the end
    gesture_steps const end = slow.release();
    EXPECT_FALSE(end.continue_kinetic);
    ASSERT_EQ(end.gestures.size(), 1u);
    EXPECT_EQ(end.gestures[0].kind, gesture_scroll);
    EXPECT_EQ(end.gestures[0].delta, (vec2{0, 0}));
    // Compared as a whole value, so the first and kinetic flags must be clear too.
    EXPECT_EQ(end.gestures[0].flags, static_cast<uint32_t>(gesture_last));

    pointer_gesture_state fast;
    // 20 pixels every 0.01 s is 2000 pixels a second, well into flick speed.
    for (int i = 0; i <= 10; ++i) fast.add_sample(0, i * 20, i * 0.01);
    ASSERT_TRUE(fast.release().continue_kinetic);
    // The touch that stops the scroll yields no gesture, and a step that was already due just
    // afterwards finds nothing to do.
    EXPECT_TRUE(fast.add_sample(5, 5, 1.0).gestures.empty());
    EXPECT_TRUE(fast.kinetic_step(1.01).gestures.empty());
}

// One move from (10, 10) after 0.05 s, with different gestures enabled. While a tap or long press
// is possible the finger has to move more than 8 pixels; with both off, half a pixel is enough.
TEST(pointer_gesture_state, thresholds_and_first_scroll_steps) {
    struct row {
        bool tap, long_press, horizontal, vertical;
        double dx, dy;
        int kind;  // -1: nothing yet
    };
    // With only the horizontal drag allowed, a vertical move of 5 pixels still waits and one of 9
    // scrolls, even with taps off. A move of 9 both ways counts as vertical: it scrolls when only
    // horizontal drags are allowed and drags when vertical ones are.
    for (row const& r : {row{true, true, false, false, 8, 0, -1}, row{true, true, false, false, 9, 0, gesture_scroll},
                         row{false, false, true, true, 0.5, 0, gesture_drag},
                         row{false, false, false, false, 0, 0.5, gesture_scroll},
                         row{false, false, true, false, 0, 5, -1}, row{false, false, true, false, 0, 9, gesture_scroll},
                         row{true, true, true, false, 9, 9, gesture_scroll},
                         row{true, true, false, true, 9, 9, gesture_drag}}) {
        pointer_gesture_state state;
        state.tap_enabled = r.tap;
        state.long_press_enabled = r.long_press;
        state.horizontal_drag_allowed = r.horizontal;
        state.vertical_drag_allowed = r.vertical;
        state.add_sample(10, 10, 0);
        gesture_steps const s = state.add_sample(10 + r.dx, 10 + r.dy, 0.05);
        if (r.kind < 0) {
            EXPECT_TRUE(s.gestures.empty()) << r.dx << "," << r.dy;
            continue;
        }
        ASSERT_EQ(s.gestures.size(), 1u) << r.dx << "," << r.dy;
        EXPECT_EQ(s.gestures[0].kind, r.kind) << r.dx << "," << r.dy;
        EXPECT_EQ(s.gestures[0].flags, static_cast<uint32_t>(gesture_first));
        if (r.kind == gesture_scroll) {
            // The first scroll covers the whole way from the touch down, so the pixels spent on
            // reaching the limit are not lost: a move of 9 gives a delta of 9, not 1.
            EXPECT_EQ(s.gestures[0].delta, (vec2{r.dx, r.dy}));
        }
    }
}

}  // namespace
