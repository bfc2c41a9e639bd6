// Coordinates cross to plug-ins in UI units: at a UI scale of 2 every
// position, extent and height a plug-in reads is half the view's device
// pixels, and a position it sets is doubled.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using host_testing::registered_view_rig;
using host_testing::runner_answers;
using host_testing::serve_request;
using point = std::pair<double, double>;

std::u32string numbered_lines(int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i)
        for (char c : "line number " + std::to_string(i) + "\n") text += char32_t(c);
    return text;
}

// The parameter is the UI scale. A run at 1 alone could not tell a converted value from an
// unconverted one; the run at 2 can.
class view_position_requests_threads : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        rig.show_in_window(scale(), {0, 0, 600, 300});
    }
    double scale() const { return GetParam(); }
    runner_answers ask;
    // The rig is built with the fixture, before SetUp places it in a 600 by 300 window. Its 200
    // lines are far more than that height shows, so there is something to scroll.
    registered_view_rig rig{numbered_lines(200)};
};

TEST_P(view_position_requests_threads, layout_positions_are_device_pixels_over_the_scale) {
    TextBufferView& view = *rig.view;
    // A line height of zero would make the later comparison hold whatever the scale, so it is
    // ruled out first.
    ASSERT_GT(view.line_height().first, 0);
    for (int64_t p : {int64_t(0), int64_t(7), int64_t(300), rig.buffer->size()}) {
        SCOPED_TRACE(p);
        vec2 const device = view.text_to_layout(p);
        point const ui = ask.answer<143>(rig.id, p);
        EXPECT_DOUBLE_EQ(ui.first, device.x / scale());
        EXPECT_DOUBLE_EQ(ui.second, device.y / scale());
        // And back: a UI position names the same point.
        EXPECT_EQ(ask.answer<144>(rig.id, ui), view.layout_to_text(device));
    }
    EXPECT_DOUBLE_EQ(ask.answer<147>(rig.id), view.line_height().first / scale());
    point const extents = ask.answer<141>(rig.id);
    EXPECT_GT(extents.first, 0);
    EXPECT_DOUBLE_EQ(extents.first, view.viewport_size.x / scale());
    EXPECT_DOUBLE_EQ(extents.second, view.viewport_size.y / scale());
    point const layout = ask.answer<142>(rig.id);
    EXPECT_DOUBLE_EQ(layout.second, view.layout_extents().y / scale());
}

TEST_P(view_position_requests_threads, a_viewport_position_set_in_ui_units_lands_scaled) {
    // At scale 2 a y of 30 must land at 60 device pixels. Target and displayed position are both
    // checked right after the call, so the view may not still be on its way there. The x is only
    // compared with what the view really displays, not with the 10 that was asked for.
    serve_request(1, 140, 0, rig.id, point{10, 30}, false);
    EXPECT_DOUBLE_EQ(rig.view->viewport_target.y, 30 * scale());
    EXPECT_DOUBLE_EQ(rig.view->viewport_displayed.y, 30 * scale());
    point const read = ask.answer<139>(rig.id);
    EXPECT_DOUBLE_EQ(read.second, 30);
    EXPECT_DOUBLE_EQ(read.first, rig.view->viewport_displayed.x / scale());
}

TEST_P(view_position_requests_threads, showing_a_far_point_scrolls_it_into_the_visible_region) {
    int64_t const target = rig.buffer->text_point(150, 0, true);
    serve_request(1, 124, 0, rig.id, target, false, false, false);
    SelectionRegion const visible = ask.answer<120>(rig.id);
    EXPECT_LE(visible.begin(), target);
    EXPECT_GE(visible.end(), target);
    // Beyond the text: the end is shown, nothing breaks.
    serve_request(1, 126, 0, rig.id, std::numeric_limits<int64_t>::max(), false);
    // The last line takes 16 characters, so a margin of 20 accepts a visible region that stops
    // about one line short of the end.
    EXPECT_GE(ask.answer<120>(rig.id).end(), rig.buffer->size() - 20);
}

// The same three tests run once for each scale.
INSTANTIATE_TEST_SUITE_P(ui_scales, view_position_requests_threads, ::testing::Values(1.0, 2.0));

}  // namespace
