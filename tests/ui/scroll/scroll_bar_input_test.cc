// Presses on a scroll bar: dragging the puck, the bar's bindings and its
// three commands, escape, and a faded bar.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/json_reader.h"
#include "render/interface_settings.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/ui/scroll/scroll_fixture.h"
#include "tests/ui/support/drag_keeping_window.h"
#include "ui/bindings/parse_pointer_bindings.h"
#include "ui/control/ui_clock.h"
#include "ui/scroll/scroll_bar_control.h"
#include "ui/scroll/scroll_bar_drag.h"
#include "ui/theme/interned_names.h"

namespace {

// The ui clock is set as a plain function with no state of its own, so the time lives in a global;
// each fixture sets it back to 10.
double clock_seconds = 0;
double test_clock() { return clock_seconds; }

// The vertical bar of scroll_bar_test: 100 high at x 90, a track of 90
// from y 5, content 300 in a view of 100, so 200 / 60 units a pixel; the
// puck starts over y 5 .. 35. Scrolling jumps (no animation).
struct input_fixture : scroll_fixture {
    // The bar is fetched after the relayout, because content of 300 in a view of 100 is what
    // brings it in. The area is attached to dw here, the window that keeps drags for the test to
    // drive.
    input_fixture() {
        ui_settings().animation_enabled = false;
        set_ui_clock(&test_clock);
        clock_seconds = 10;
        dw.attach_root(area.get());
        content->preferred = {50, 300};
        relayout();
        bar = area->vertical_bar();
        dw.set_scroll_bar_bindings(&bindings);
    }
    // Settings and clock are shared by the whole process, so they are put back for the tests that
    // follow; the reset distance is restored here because one test changes it.
    ~input_fixture() {
        ui_settings().animation_enabled = true;
        ui_settings().scroll_reset_distance = 0;
        set_ui_clock(nullptr);
    }
    void bind(char const* json) {
        value parsed;
        // A failed assertion leaves only this helper, not the calling test, and keeps the earlier
        // bindings, since they are cleared after the parse.
        ASSERT_TRUE(parse_value(substring(json), &parsed, nullptr, nullptr, nullptr));
        bindings.bindings.clear();
        parse_pointer_bindings(&bindings, parsed);
    }
    double y() { return position().y; }

    drag_keeping_window dw;
    pointer_binding_table bindings;
    scroll_bar_control* bar = nullptr;
};

TEST(ScrollBarInput, dragging_the_puck_follows_the_pointer_and_escape_returns) {
    input_fixture f;
    ASSERT_NE(f.bar, nullptr);
    // y 20 is on the puck, so this starts a drag with no binding in the table.
    EXPECT_TRUE(f.bar->on_input(button_event(95, 20, 1, 1)));
    ASSERT_EQ(f.dw.held.size(), 1u);
    EXPECT_TRUE(f.bar->dragging);
    EXPECT_TRUE(f.bar->puck()->attributes() & attr_pressed);
    // 30 pixels down at 200 / 60 units each is 100.
    f.dw.send_to_drag(move_event(95, 50));
    EXPECT_DOUBLE_EQ(f.y(), 100);
    f.dw.send_to_drag(move_event(95, 500));
    EXPECT_DOUBLE_EQ(f.y(), 200) << "clamped";
    EXPECT_EQ(f.dw.send_to_drag(key_event(key_codes::escape, true)), drag_finished);
    EXPECT_DOUBLE_EQ(f.y(), 0) << "back to the position at the press";
    EXPECT_FALSE(f.bar->dragging);
    EXPECT_FALSE(f.bar->puck()->attributes() & attr_pressed);
}

TEST(ScrollBarInput, the_reset_distance_snaps_back_while_the_pointer_is_away) {
    input_fixture f;
    ASSERT_NE(f.bar, nullptr);
    // The pointer is measured across from x 95: 110 is 15 away and keeps the drag, 125 is 30 away
    // and exceeds the 20.
    ui_settings().scroll_reset_distance = 20;
    f.bar->on_input(button_event(95, 20, 1, 1));
    f.dw.send_to_drag(move_event(110, 50));
    EXPECT_DOUBLE_EQ(f.y(), 100) << "15 across: within the distance";
    f.dw.send_to_drag(move_event(125, 50));
    EXPECT_DOUBLE_EQ(f.y(), 0) << "30 across: snapped back";
    // Snapping back does not end the drag: on return the position follows from the pointer again,
    // without a new press.
    f.dw.send_to_drag(move_event(95, 50));
    EXPECT_DOUBLE_EQ(f.y(), 100);
    EXPECT_EQ(f.dw.send_to_drag(button_event(95, 50, 1, 0)), drag_finished);
    EXPECT_FALSE(f.bar->dragging);
}

TEST(ScrollBarInput, scroll_drag_jumps_to_the_pointer_and_drags_from_there) {
    input_fixture f;
    ASSERT_NE(f.bar, nullptr);
    // The command's arguments are JSON inside a JSON string, hence the escaped quotes.
    f.bind(R"([{"button": "button1", "count": 1, "press_command": "scroll_drag {\"scale\": 2}"}])");
    EXPECT_TRUE(f.bar->on_input(button_event(95, 60, 1, 1)));
    // 60 less half the puck's length of 30 is 45, and 45 * 200 / 60 is 150.
    EXPECT_DOUBLE_EQ(f.y(), (60 - 15) * 200 / 60.0) << "the puck's middle under the pointer";
    ASSERT_EQ(f.dw.held.size(), 1u);
    f.dw.send_to_drag(move_event(95, 57));
    // Three pixels up at scale 2 take off 20, so 130 remains.
    EXPECT_DOUBLE_EQ(f.y(), (60 - 15) * 200 / 60.0 - 2 * 3 * 200 / 60.0) << "scale 2";
    f.dw.send_to_drag(key_event(key_codes::escape, true));
    EXPECT_DOUBLE_EQ(f.y(), (60 - 15) * 200 / 60.0) << "escape goes back to where the jump landed";
}

TEST(ScrollBarInput, scroll_step_pages_toward_the_pointer) {
    struct {
        bool follow_mouse;
        double press_y;
        // A page is the visible 100. After the first one the puck covers 35 to 65, so a press at
        // 50 is under it: with follow_mouse the second step stays at 100, without it the view goes
        // on to 200.
        double after_first, after_second;
    } const cases[] = {
        {false, 50, 100, 200},  // keeps paging past the pointer
        {true, 50, 100, 100},   // stops once the puck covers the pointer
        {false, 95, 100, 200},
    };
    for (auto const& c : cases) {
        input_fixture f;
        ASSERT_NE(f.bar, nullptr);
        // The two texts also cover two ways to state the same condition, equal to true and not
        // equal to false; both must hold for the press to be taken.
        f.bind(c.follow_mouse
                   ? R"([{"button": "button1", "count": 1, "press_command": "scroll_step {\"follow_mouse\": true}",
                          "context": [{"key": "scroll_by_pages", "operator": "equal", "operand": true}]}])"
                   : R"([{"button": "button1", "count": 1, "press_command": "scroll_step",
                          "context": [{"key": "scroll_by_pages", "operator": "not_equal", "operand": false}]}])");
        EXPECT_TRUE(f.bar->on_input(button_event(95, c.press_y, 1, 1)));
        EXPECT_DOUBLE_EQ(f.y(), c.after_first) << c.follow_mouse;
        ASSERT_EQ(f.dw.held.size(), 1u);
        // The cast relies on the binding above having started a stepping drag. The pointer is
        // borrowed from held and is not used after the release.
        auto* stepper = static_cast<scroll_step_drag_handler*>(f.dw.held.back().get());
        // The test's own reference keeps the timer readable after the handler has replaced it.
        SP<px_timeout_work_proxy> timer(stepper->pending_step());
        ASSERT_TRUE(timer);
        // Takes the next step by hand, so the test does not wait for the timer.
        stepper->step(200);
        EXPECT_DOUBLE_EQ(f.y(), c.after_second) << c.follow_mouse;
        EXPECT_TRUE(timer->cancelled) << "a new step replaces the timer";
        // Taken before the release, which empties held. A step is still pending even in the row
        // where the position stood still.
        SP<px_timeout_work_proxy> last(stepper->pending_step());
        f.dw.send_to_drag(button_event(95, c.press_y, 1, 0));
        EXPECT_TRUE(f.dw.held.empty());
        EXPECT_TRUE(last->cancelled) << "the release ends the stepping";
    }
}

TEST(ScrollBarInput, scroll_adjust_speeds_up_with_the_distance_and_rebases) {
    input_fixture f;
    ASSERT_NE(f.bar, nullptr);
    f.bind(R"([{"button": "button1", "count": 1, "press_command": "scroll_adjust"}])");
    // Long enough that the position is not clamped at these speeds.
    f.content->preferred = {50, 100000};
    f.relayout();
    EXPECT_TRUE(f.bar->on_input(button_event(95, 80, 1, 1)));
    auto* adjust = static_cast<scroll_adjust_drag_handler*>(f.dw.held.back().get());
    ASSERT_NE(adjust->animation(), nullptr);
    EXPECT_EQ(adjust->animation()->speed(), 200);
    // The press came at clock 10, so one second at the starting speed of 200 gives 200.
    adjust->animation()->step(11);
    EXPECT_DOUBLE_EQ(f.y(), 200);
    // The clock has to read 11 before the move, as the move starts a new stretch from the present
    // time and position. The half second after it at 5000 adds 2500; counted from the press, the
    // new speed would have given 7500.
    clock_seconds = 11;
    f.dw.send_to_drag(move_event(95 + 215, 80));
    EXPECT_EQ(adjust->animation()->speed(), 5000);
    adjust->animation()->step(11.5);
    EXPECT_DOUBLE_EQ(f.y(), 200 + 2500) << "rebased at the move";
    // Ten pixels away is still slow: the speed drops back to its starting 200.
    f.dw.send_to_drag(move_event(95 + 10, 80));
    EXPECT_EQ(adjust->animation()->speed(), 200);
    f.dw.send_to_drag(button_event(95, 80, 1, 0));
    // The animation belongs to the bar and is found there by name, so it has to be removed when
    // the drag ends.
    EXPECT_EQ(f.bar->find_animation(name_scroll_adjust), nullptr) << "the release ends it";
}

TEST(ScrollBarInput, faded_bars_unbound_presses_and_broken_bindings) {
    input_fixture f;
    ASSERT_NE(f.bar, nullptr);
    // Three bindings that must not scroll: arguments that do not parse, a command that does not
    // exist, and a condition on a key the bar does not know. The first two match their press and
    // consume it; the third does not match, so its press is left unhandled.
    f.bind(R"([{"button": "button1", "count": 1, "press_command": "scroll_step {"},
               {"button": "button3", "count": 1, "press_command": "no_such_command"},
               {"button": "button1", "count": 1, "modifiers": ["ctrl"], "press_command": "scroll_step",
                "context": [{"key": "other", "operand": true}]}])");
    // Created before the press so that it catches the line logged by it.
    test_support::log_lines log;
    EXPECT_TRUE(f.bar->on_input(button_event(95, 80, 1, 1)));
    EXPECT_EQ(log.containing("Unable to parse command: scroll_step {").size(), 1u);
    EXPECT_TRUE(f.bar->on_input(button_event(95, 80, 3, 1))) << "an unknown command is consumed";
    EXPECT_FALSE(f.bar->on_input(button_event(95, 80, 1, 1, key_modifier::ctrl))) << "other keys never hold";
    EXPECT_FALSE(f.bar->on_input(button_event(95, 80, 2, 1))) << "no binding";
    EXPECT_TRUE(f.dw.held.empty());
    EXPECT_DOUBLE_EQ(f.y(), 0);

    f.bar->set_opacity(0);
    // y 20 is on the puck, where the same press on a visible bar starts a drag.
    EXPECT_FALSE(f.bar->on_input(button_event(95, 20, 1, 1))) << "a faded bar ignores even the puck";
    EXPECT_TRUE(f.dw.held.empty());
}

TEST(ScrollBarInput, the_default_scroll_bar_bindings_page_on_a_track_click) {
    input_fixture f;
    ASSERT_NE(f.bar, nullptr);
    // Reads the bindings file from the source tree, so a change to those defaults can change the
    // result here.
    std::ifstream file(test_support::source_dir() + "/packages/Default/Scroll Bar.corvane-mousemap");
    std::stringstream text;
    text << file.rdbuf();
    f.bind(text.str().c_str());
    // Stops here if no bindings were loaded, as the presses below would then test nothing.
    ASSERT_FALSE(f.bindings.bindings.empty());
    EXPECT_TRUE(f.bar->on_input(button_event(95, 80, 1, 1)));
    EXPECT_DOUBLE_EQ(f.y(), 100) << "one page";
    // Ends the stepping drag before the second press.
    f.dw.send_to_drag(button_event(95, 80, 1, 0));
    EXPECT_TRUE(f.bar->on_input(button_event(95, 80, 3, 1)));
    // The jump aims at (80 - 15) * 200 / 60, about 217, which is past the end at 200.
    EXPECT_DOUBLE_EQ(f.y(), 200) << "the middle button jumps (clamped)";
}

}  // namespace
