// The puck's place along the track and the speeds of "scroll_adjust".

#include "ui/scroll/puck_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct puck_case {
    char const* name;
    puck_inputs in;
    // The last number is how far the content moves for one pixel of the puck; it is 0 where the
    // puck has no room to move.
    double offset, length, units_per_pixel;
};

TEST(PuckGeometry, table) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    puck_case const cases[] = {
        // track, view, extent, position, min
        {"content within the view fills the track at 0", {100, 50, 40, 0, 10}, 0, 100, 0},
        {"content equal to the view", {100, 50, 50, 0, 10}, 0, 100, 0},
        {"at the start", {100, 50, 200, 0, 10}, 0, 25, 2},
        {"half way", {100, 50, 200, 75, 10}, 37.5, 25, 2},
        {"at the end", {100, 50, 200, 150, 10}, 75, 25, 2},
        // 10% of the view past the end: 10% shorter, at the end.
        {"10% past the end", {100, 50, 200, 155, 10}, 77.5, 22.5, 155 / 77.5},
        {"10% before the start", {100, 50, 200, -5, 10}, 0, 22.5, 155 / 77.5},
        {"shrinking stops at the puck's margins", {100, 50, 200, 190, 10}, 90, 10, 190 / 90.0},
        {"zero extent: the minimum length, no movement", {100, 50, 0, 0, 10}, 0, 10, 0},
        {"no view", {100, 0, 200, 30, 10}, 13.5, 10, 200 / 90.0},
        {"a track shorter than the margins", {6, 50, 200, 0, 10}, 0, 6, 0},
        {"a NaN extent", {100, 50, nan, 0, 10}, 0, 10, 0},
    };
    // In the plain cases the length is 100 x 50 / 200 = 25, which leaves 75 pixels for a range of
    // 150, so 2 units per pixel and position 75 at 37.5. At 190 the content is 40 past its end,
    // 80% of the view: 25 would shrink to 5, but the minimum of 10 holds and the puck sits at 90.
    for (auto const& c : cases) {
        puck_span const got = place_puck(c.in);
        EXPECT_NEAR(got.offset, c.offset, 1e-9) << c.name;
        EXPECT_NEAR(got.length, c.length, 1e-9) << c.name;
        EXPECT_NEAR(got.units_per_pixel, c.units_per_pixel, 1e-9) << c.name;
    }
}

TEST(PuckGeometry, moving_the_puck_by_its_free_track_covers_the_range) {
    // The proportional length would be 300 x 120 / 5000 = 7.2, so the minimum of 12 applies. The
    // speed must then come from the 288 pixels really free, or the puck's travel would not cover
    // the range.
    puck_inputs in{300, 120, 5000, 0, 12};
    puck_span const start = place_puck(in);
    in.position = 5000 - 120;
    puck_span const end = place_puck(in);
    EXPECT_NEAR((end.offset - start.offset) * start.units_per_pixel, 5000 - 120, 1e-6);
    EXPECT_NEAR(end.offset + end.length, 300, 1e-9);
}

TEST(ScrollAdjustSpeed, the_dead_zone_and_the_area) {
    scroll_adjust_speeds const s;
    struct {
        double distance, direction, speed;
    } const cases[] = {
        {0, 1, 200},      {15, 1, 200},      {-15, 1, 200},  {115, 1, 2600}, {215, 1, 5000},
        {1000, 1, 5000},  {-215, -1, -5000}, {10, -1, -200},
    };
    // Up to 15 the speed is 200; over the next 200 it rises evenly to 5000, so 115, half way,
    // gives 2600. Only the size of the distance counts; the sign comes from the direction.
    for (auto const& c : cases) {
        EXPECT_DOUBLE_EQ(scroll_adjust_speed(s, c.distance, c.direction), c.speed) << c.distance;
    }
}

TEST(ScrollAdjustSpeed, an_area_of_zero_or_less_jumps_past_the_dead_zone) {
    for (double area : {0.0, -5.0}) {
        scroll_adjust_speeds s;
        s.area = area;
        EXPECT_EQ(scroll_adjust_speed(s, 15, 1), 200) << area;
        EXPECT_EQ(scroll_adjust_speed(s, 15.5, 1), 5000) << area;
        // With an area of 0 a ramp would divide by it, so the result must still be a number.
        EXPECT_FALSE(std::isnan(scroll_adjust_speed(s, 15, -1))) << area;
    }
    // A distance that is not a number is treated as inside the dead zone.
    EXPECT_EQ(scroll_adjust_speed(scroll_adjust_speeds{}, std::numeric_limits<double>::quiet_NaN(), 1), 200);
}

}  // namespace
