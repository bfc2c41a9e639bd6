// The annotation popup's column as a scroll area's content: the area moves
// it and reads its position back, one step being 10 scaled pixels.

#include "tandril/text/control/annotations/scrollable_linear_container_control.h"

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

class tall_control : public control {
public:
    // The answer is the same for whatever size is offered. Two of these stack to 600 in an area
    // 200 high, leaving 400 to scroll, so the offset of 250 used below is within range and isn't
    // clamped.
    size_constraints_answer size_constraints(double, double) override { return {{0, 0}, {100, 300}, {100, 300}}; }
};

TEST(scrollable_linear_container_control, a_scroll_area_scrolls_it_by_steps_of_10_scaled_pixels) {
    SP<scrollable_linear_container_control> column(new scrollable_linear_container_control(0));
    SP<control> first(new tall_control), second(new tall_control);
    column->insert_child(first.get(), 0);
    column->insert_child(second.get(), 1);
    SP<scroll_area_control> area(new scroll_area_control(column.get(), column.get()));
    // Without animation the position is already final when scroll_to returns, so it can be checked
    // at once.
    area->animate_scrolling = false;
    area->set_frame({0, 0, 100, 200});
    area->layout();
    EXPECT_EQ(column->step_size(), (vec2{10, 10}));
    area->scroll_to({0, 250}, false, true);
    EXPECT_EQ(column->position(), (vec2{0, 250}));
    EXPECT_EQ(area->scroll_position(false), (vec2{0, 250}));

    fake_window window;
    window.scale = 2;
    window.attach_root(area.get());
    EXPECT_EQ(column->step_size(), (vec2{20, 20}));
    // The window is declared after the area and is destroyed before it, so the link is cut on both
    // sides while both still exist.
    window.root = nullptr;
    area->set_window(nullptr);
}

}  // namespace
