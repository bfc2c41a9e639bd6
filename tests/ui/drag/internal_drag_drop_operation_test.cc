// The internal drag across windows of a fake desktop: the margin that keeps
// a target, drops nobody took, escape, the image window under the pointer,
// other buttons, a factory without windows and a window closing mid-drag.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "render/ui_scale.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/support/fake_desktop.h"
#include "ui/control/control.h"
#include "ui/drag/internal_drag_drop_operation.h"

namespace {

using log_t = std::vector<std::string>;

// Writes each call into the shared log, with coordinates cut to whole numbers. The destructor logs
// too, which lets the tests check when the drag lets go of its target.
struct recording_target : internal_drag_drop_target {
    recording_target(control* c, log_t* log) : owner(c), log(log) {}
    ~recording_target() override { log->push_back("target gone"); }
    void drag_over(internal_drag_drop_data*, double x, double y) override {
        log->push_back("over " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void drop(internal_drag_drop_data*, double x, double y) override {
        log->push_back("drop " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void drag_left(internal_drag_drop_source*) override { log->push_back("left"); }
    // Seconds are logged as whole milliseconds, so 0.25 becomes "tick 250".
    void tick(double seconds) override { log->push_back("tick " + std::to_string(int(seconds * 1000))); }
    control* target_control() override { return owner.get(); }
    // Holds a reference to the control for as long as the target exists. The log is a plain
    // pointer and must outlive the target.
    SP<control> owner;
    log_t* log;
};

struct target_control : control {
    explicit target_control(log_t* log) : log(log) {}
    // Logging each question shows when the drag looks for a new target and when it keeps the one
    // it has. Each answer is a new object with its own "target gone".
    std::unique_ptr<internal_drag_drop_target> create_drop_target(internal_drag_drop_data*, vec2 p, vec2) override {
        log->push_back("asked " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        return std::make_unique<recording_target>(this, log);
    }
    log_t* log;
};

// Logs the three ways a drag can end for its source: accepted by a target, cancelled, or dropped
// where nobody took it.
struct recording_source : internal_drag_drop_source {
    explicit recording_source(log_t* log) : log(log) {}
    void drag_accepted() override { log->push_back("accepted"); }
    void drag_cancelled() override { log->push_back("cancelled"); }
    void dropped_outside(internal_drag_drop_data*, double x, double y) override {
        log->push_back("outside " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    log_t* log;
};

// The drag owns this object, so "payload gone" marks the moment it frees the data. Every request
// for data is refused, since these tests follow only calls and lifetimes.
struct payload : internal_drag_drop_data {
    explicit payload(log_t* log) : log(log) {}
    ~payload() override { log->push_back("payload gone"); }
    std::vector<std::string> types() override { return {"test"}; }
    bool get(substring, void**) override { return false; }
    log_t* log;
};

// Window 1 at (0, 0) holds the dragged control; window 2 at (500, 0), both
// 400 x 300, holds a target control at (100, 100)-(200, 200) beside a plain
// control that offers nothing.
struct Desktop : ::testing::Test {
    Desktop() {
        w1.origin = {0, 0};
        w1.size = {400, 300};
        w2.origin = {500, 0};
        // This leaves a gap from x 400 to 500 between the windows. The screen point (650, 150) is
        // (150, 150) in window 2, inside the target control.
        w2.size = {400, 300};
        root1->set_frame({0, 0, 400, 300});
        root2->set_frame({0, 0, 400, 300});
        w1.attach_root(root1.get());
        w2.attach_root(root2.get());
        root1->add_child(dragged.get());
        dragged->set_frame({10, 10, 60, 40});
        root2->add_child(target.get());
        target->set_frame({100, 100, 200, 200});
        // The list runs from back to front: a later window covers an earlier one.
        desktop.windows = {&w1, &w2};
    }

    // A drag of its own each time; an earlier drag's image leaves the desktop.
    void start(bool makes_images = true) {
        // The old image must leave the list before its factory is replaced, or the desktop would
        // keep a pointer to a destroyed window.
        if (factory) std::erase(desktop.windows, factory->image.get());
        factory = std::make_unique<image_factory>(&desktop, makes_images);
        // The pointer starts at (20, 20) and holds the control 10 in from its corner on both axes.
        start_internal_drag(&w1, &desktop, dragged.get(), factory.get(), &source, std::make_unique<payload>(&log),
                            {20, 20}, {10, 10});
    }
    // Screen coordinates; window 1 lies at the screen origin.
    int move_to(double x, double y) { return w1.send_to_drag(move_event(x, y)); }
    int release(double x, double y, int button = 1) { return w1.send_to_drag(button_event(x, y, button, 0)); }
    desktop_window* image() { return factory->image.get(); }

    // Members are destroyed in reverse order, so the log, declared first, is still there when
    // drags, targets and payloads write their last entries.
    log_t log;
    recording_source source{&log};
    fake_desktop desktop;
    std::unique_ptr<image_factory> factory;  // its image outlives the drags the windows hold
    desktop_window w1, w2;
    SP<control> root1{new control}, root2{new control};
    SP<control> dragged{new control};
    SP<control> target{new target_control(&log)};
};

TEST_F(Desktop, starting_places_the_image_at_the_pointer_minus_the_grab_offset) {
    start();
    ASSERT_NE(image(), nullptr);
    EXPECT_EQ(factory->flags, drag_image_window_flags);
    // The image takes the dragged control's size: 60 - 10 by 40 - 10.
    EXPECT_EQ(image()->size.x, 50);
    EXPECT_EQ(image()->size.y, 30);
    EXPECT_EQ(image()->origin.x, 10);
    EXPECT_EQ(image()->origin.y, 10);
    ASSERT_EQ(w1.held.size(), 1u);
    move_to(300, 250);
    // The grab offset is kept on every move: 300 - 10 and 250 - 10.
    EXPECT_EQ(image()->origin.x, 290);
    EXPECT_EQ(image()->origin.y, 240);
    // The pointer was over window 1 only, whose controls offer no target, so nobody was told
    // anything.
    EXPECT_TRUE(log.empty());
}

TEST_F(Desktop, the_target_is_kept_within_the_margin_and_left_beyond_it) {
    struct row {
        double scale, outside;
        bool kept;
    };
    // At scale 1 the limit lies between 15 and 25 pixels, at scale 2 between 35 and 45, so the
    // margin grows with the scale.
    for (row r : {row{1, 15, true}, row{1, 25, false}, row{2, 35, true}, row{2, 45, false}}) {
        SCOPED_TRACE(r.outside);
        double const previous = set_ui_scale(r.scale);
        log.clear();
        start();
        EXPECT_EQ(move_to(650, 150), drag_used);
        EXPECT_FALSE(image()->shown);  // the target shows the drag itself
        log.clear();
        // 500 is window 2's origin and 200 the target's right edge. With 15 outside, the target is
        // told x 215, in the coordinates of its window.
        EXPECT_EQ(move_to(500 + 200 + r.outside, 150), drag_used);
        if (r.kept) {
            EXPECT_EQ(log, (log_t{"over " + std::to_string(int(200 + r.outside)) + ",150"}));
            EXPECT_FALSE(image()->shown);
        } else {
            EXPECT_EQ(log, (log_t{"left", "target gone"}));
            EXPECT_TRUE(image()->shown);
        }
        // Ends the drag while its scale still holds. What this logs is cleared at the start of the
        // next round.
        w1.held.clear();
        set_ui_scale(previous);
    }
}

TEST_F(Desktop, a_release_over_a_target_drops_there_and_tells_the_source_first) {
    start();
    move_to(650, 150);
    log.clear();
    // The release is not where the last move was; the drop uses the release's own position,
    // without a drag_over before it.
    EXPECT_EQ(release(660, 160), drag_finished);
    EXPECT_EQ(log, (log_t{"accepted", "drop 160,160", "target gone", "payload gone"}));
    EXPECT_EQ(image()->closes, 1);
}

TEST_F(Desktop, a_release_where_nobody_offers_a_target_is_outside_not_cancelled) {
    // The source gets screen coordinates less the grab offset, so (520, 20) is reported as 510,10.
    for (vec2 at : {vec2{520, 20}, vec2{450, 20}}) {  // window 2 without target; the gap between windows
        log.clear();
        start();
        move_to(at.x, at.y);
        EXPECT_EQ(release(at.x, at.y), drag_finished);
        EXPECT_EQ(log, (log_t{"outside " + std::to_string(int(at.x - 10)) + "," + std::to_string(int(at.y - 10)),
                              "payload gone"}));
    }
}

TEST_F(Desktop, escape_over_a_target_tells_the_target_before_the_source) {
    start();
    move_to(650, 150);
    log.clear();
    // Only pressing Escape ends the drag; letting it go, or pressing another key, is left for
    // others to handle.
    EXPECT_EQ(w1.send_to_drag(key_event(key_codes::escape, false)), drag_unused);
    EXPECT_EQ(w1.send_to_drag(key_event('a', true)), drag_unused);
    EXPECT_EQ(w1.send_to_drag(key_event(key_codes::escape, true)), drag_finished);
    EXPECT_EQ(log, (log_t{"left", "target gone", "cancelled", "payload gone"}));
}

TEST_F(Desktop, the_image_window_is_never_the_window_under_the_pointer) {
    start();
    move_to(650, 150);  // the image now lies under the pointer, in front of window 2
    log.clear();
    move_to(651, 151);
    // An "over" without "left" or "asked" shows that the same target was kept. Had the image
    // counted as the window there, the target would have been lost.
    EXPECT_EQ(log, (log_t{"over 151,151"}));
}

TEST_F(Desktop, windows_off_the_current_workspace_and_later_ones_in_front_count_as_such) {
    w2.on_workspace = false;
    start();
    move_to(650, 150);
    EXPECT_EQ(log, log_t{});
    w2.on_workspace = true;
    desktop_window front;
    front.origin = {600, 100};
    front.size = {50, 100};
    // The front window covers x 600 to 650 and y 100 to 200, so it hides window 2 at 620 but not
    // at 670. It offers no target, and window 2 behind it is not asked.
    desktop.windows.insert(desktop.windows.begin() + 2, &front);  // after window 2, before the image
    move_to(620, 150);
    EXPECT_EQ(log, log_t{});
    move_to(670, 150);
    // Entering a target only creates it; the first drag_over comes with a later move.
    EXPECT_EQ(log, (log_t{"asked 170,150"}));
}

TEST_F(Desktop, other_buttons_are_not_handled_and_the_drag_goes_on) {
    start();
    move_to(650, 150);
    log.clear();
    EXPECT_EQ(release(650, 150, 3), drag_unused);
    EXPECT_EQ(w1.send_to_drag(button_event(650, 150, 1, 1)), drag_unused);  // a press
    EXPECT_EQ(move_to(651, 150), drag_used);
    EXPECT_EQ(log, (log_t{"over 151,150"}));
}

TEST_F(Desktop, ticks_hand_the_target_the_seconds_since_the_last) {
    start();
    move_to(650, 150);
    log.clear();
    w1.held.back()->tick(1000.0);
    // Tick times are readings of a clock, and the target gets the difference: 1000.25 - 1000.0 is
    // 250 ms. The first tick's value is not checked.
    w1.held.back()->tick(1000.25);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "tick 250");
}

TEST_F(Desktop, a_factory_that_makes_no_window_leaves_the_drag_without_an_image) {
    // There is no image in this test, so image() is null and must not be used.
    start(false);
    move_to(650, 150);
    EXPECT_EQ(release(650, 150), drag_finished);
    EXPECT_EQ(log, (log_t{"asked 150,150", "accepted", "drop 150,150", "target gone", "payload gone"}));
}

TEST_F(Desktop, dropping_the_handler_early_cancels) {
    start();
    move_to(650, 150);
    log.clear();
    w1.held.clear();
    // Unlike with Escape, the source hears of the cancelling while the target object still exists;
    // payload and target are freed after both calls.
    EXPECT_EQ(log, (log_t{"left", "cancelled", "payload gone", "target gone"}));
    EXPECT_EQ(image()->closes, 1);
}

TEST_F(Desktop, a_target_whose_window_closed_is_left_at_the_next_event_and_a_release_there_is_outside) {
    start();
    move_to(650, 150);
    log.clear();
    // The window closes: its tree leaves it and the desktop lists it no more.
    root2->set_window(nullptr);
    // Index 1 is window 2; window 1 and the image stay listed.
    desktop.windows.erase(desktop.windows.begin() + 1);
    EXPECT_EQ(release(650, 150), drag_finished);
    // No drop reaches the old target, although the release is where it was. The source is told 650
    // - 10 and 150 - 10.
    EXPECT_EQ(log, (log_t{"left", "target gone", "outside 640,140", "payload gone"}));
}

}  // namespace
