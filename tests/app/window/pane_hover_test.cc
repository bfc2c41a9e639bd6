// The pointer over a pane's shown sheet: resting on it hovers the sheet and
// its tab after a moment, on a stepped clock; a pointer heading into it
// hovers it at once; leaving before the moment cancels, leaving after it
// clears both.

#include <gtest/gtest.h>

#include <vector>

#include "app/window/panes/pane_container_control.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/tabs/sheet_tab_header_control.h"
#include "app/window/tabs/pane_tabset_control.h"
#include "platform/interfaces/input_event.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "tests/app/window/window_fixture.h"
#include "ui/control/ui_clock.h"

namespace {

// The static is one clock for the whole process, so a value left by one test is seen by the next
// until SetUp sets it again. Returning a reference lets the same function serve both to read the
// time and to assign it.
double& stepped_clock() {
    static double seconds = 0;
    return seconds;
}

input_event motion(double x, double y, double vx, double vy) {
    input_event e;
    e.kind = mouse_move;
    e.data.mouse_move.x = x;
    e.data.mouse_move.y = y;
    e.data.mouse_move.vx = vx;
    e.data.mouse_move.vy = vy;
    return e;
}

class pane_hover_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        if (IsSkipped()) return;
        set_ui_clock([] { return stepped_clock(); });
        // Each test starts at 10, so a pointer that comes to rest straight after SetUp has been
        // waiting 0.29 s at 10.29 and 0.31 s at 10.31.
        stepped_clock() = 10;
        pane = window->pane(0);
        ASSERT_NE(pane, nullptr);
        shown = open_text("a.txt", "text\n");
        ASSERT_NE(shown, nullptr);
        drain();
        window->layout_if_needed();
        content = shown->content_control();
        area = content->rect_in_window();
        ASSERT_GT(area.x1 - area.x0, 100);
        ASSERT_GT(area.y1 - area.y0, 100);
    }
    void TearDown() override { set_ui_clock(nullptr); }

    // The clock is set before the animations are stepped, so code that reads the clock during the
    // step sees the same time as the one passed in.
    void step_to(double seconds) {
        stepped_clock() = seconds;
        content->step_animations(seconds);
    }
    bool sheet_hovered() const { return content->attributes() & attr_hover; }
    bool tab_hovered() const { return pane->tab_strip()->tab_row()->tab(0)->attributes() & attr_hover; }
    double mid_x() const { return (area.x0 + area.x1) / 2; }
    double mid_y() const { return (area.y0 + area.y1) / 2; }

    pane_container_control* pane = nullptr;
    text_sheet* shown = nullptr;
    control* content = nullptr;
    rect area;
};

TEST_F(pane_hover_threads, resting_hovers_the_sheet_and_its_tab_after_a_moment) {
    pane->on_input(motion(mid_x(), mid_y(), 0, 0));
    EXPECT_FALSE(sheet_hovered());
    step_to(10.29);
    EXPECT_FALSE(sheet_hovered()) << "still waiting";
    step_to(10.31);
    EXPECT_TRUE(sheet_hovered());
    EXPECT_TRUE(tab_hovered()) << "the tab follows its sheet";

    // Five pixels past the right edge is outside the sheet. The clock isn't stepped before the
    // checks, so both hovers must clear within this one call.
    pane->on_input(motion(area.x1 + 5, mid_y(), 0, 0));
    EXPECT_FALSE(sheet_hovered());
    EXPECT_FALSE(tab_hovered());
}

TEST_F(pane_hover_threads, motion_hovers_at_once_only_when_it_heads_into_the_sheet) {
    struct heading {
        double vx, vy;
        bool at_once;
    };
    // From the middle, 0.4 s ahead: 100 px/s stays inside, a speed that
    // crosses the whole sheet leaves it.
    double const far = (area.x1 - area.x0) * 10;
    // SetUp made sure the sheet is over 100 px each way, so the middle is over 50 px from any
    // edge: 100 px/s covers 40 px in 0.4 s and stays inside, and so do the 20 px upwards. A sheet
    // 200 px wide gives a speed of 2000 px/s, which is 800 px ahead with only 100 px left to the
    // edge.
    for (heading const h : {heading{100, 0, true}, heading{0, -50, true}, heading{far, 0, false}, heading{0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "velocity " << h.vx << ", " << h.vy);
        // Each row starts with the pointer outside, so that the hover of the row before is gone
        // and the next motion is an entry again.
        pane->on_input(motion(area.x1 + 5, mid_y(), 0, 0));
        ASSERT_FALSE(sheet_hovered());
        pane->on_input(motion(mid_x(), mid_y(), h.vx, h.vy));
        EXPECT_EQ(sheet_hovered(), h.at_once);
        EXPECT_EQ(tab_hovered(), h.at_once);
    }
}

TEST_F(pane_hover_threads, leaving_before_the_moment_cancels_the_hover) {
    pane->on_input(motion(mid_x(), mid_y(), 0, 0));
    step_to(10.1);
    pane->on_input(motion(mid_x(), area.y1 + 5, 0, 0));
    step_to(11);
    EXPECT_FALSE(sheet_hovered());
    EXPECT_FALSE(tab_hovered());

    // Moving about inside restarts nothing: the first rest counts.
    pane->on_input(motion(mid_x(), mid_y(), 0, 0));
    // The clock still read 11 when the pointer came in. At 11.31 that is 0.31 s since the entry
    // but only 0.11 s since the move at 11.2, so a wait restarted by the move would leave the
    // sheet without its hover here.
    step_to(11.2);
    pane->on_input(motion(mid_x() + 3, mid_y(), 0, 0));
    step_to(11.31);
    EXPECT_TRUE(sheet_hovered());
}

}  // namespace
