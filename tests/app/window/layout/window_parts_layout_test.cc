// Where the window's parts go: the status bar, the panel capped at 0.8 of
// the room above it, the side bar at its target or at its sliding x on
// either side, and the panes beside it; all in whole device pixels.

#include "app/window/layout/window_parts_layout.h"

#include <gtest/gtest.h>

#include "render/geometry_ops.h"

namespace {

// Compares the four edges exactly, with no tolerance. That holds because the expected edges are
// whole or half units, which floating point stores without rounding.
bool same(rect const& a, rect const& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }

// Gives the shared starting point: a 24 high status bar and a 200 wide side bar. The other fields
// keep their defaults, and the cases rely on those being a shown status bar, a hidden panel, a
// hidden side bar on the left and a scale of 1.
window_parts_input window(double w, double h) {
    window_parts_input in;
    in.width = w;
    in.height = h;
    in.status_bar_preferred = 24;
    in.side_bar_width = 200;
    return in;
}

TEST(window_parts_layout, each_part_takes_its_place_from_the_bottom_up) {
    struct layout_case {
        char const* what;
        window_parts_input in;
        rect status_bar, panel, side_bar, panes;
    };
    window_parts_input tall_status = window(800, 20);
    window_parts_input no_status = window(800, 600);
    no_status.status_bar_shown = false;
    window_parts_input panel = window(800, 600);
    panel.panel_shown = true;
    panel.panel_height = 100;
    // The inputs are copied from one another, so a later one carries the earlier settings.
    // Changing panel also changes capped and scaled.
    window_parts_input capped = panel;
    capped.panel_height = 1000;
    window_parts_input shown_left = window(800, 600);
    shown_left.side_bar_shown = true;
    window_parts_input shown_right = shown_left;
    shown_right.side_bar_on_right = true;
    window_parts_input hidden_right = window(800, 600);
    hidden_right.side_bar_on_right = true;
    window_parts_input sliding = window(800, 600);
    sliding.side_bar_shown = true;
    sliding.side_bar_sliding = true;
    // The sliding x replaces the target: a 200 wide bar at -75 ends at 125, and the panes start
    // there. On the right, a bar at 700 runs past the window to 900 and the panes end at 700.
    sliding.side_bar_x = -75;
    window_parts_input sliding_right = sliding;
    sliding_right.side_bar_on_right = true;
    sliding_right.side_bar_x = 700;
    window_parts_input fractional = shown_left;
    fractional.side_bar_width = 150.7;
    window_parts_input scaled = panel;
    scaled.width = 400;
    scaled.scale = 2;
    // At scale 2 a device pixel is half a unit. A height of 100.3 puts the top at 475.7, and the
    // expected edge on the half unit grid is 475.5.
    scaled.panel_height = 100.3;

    // A hidden status bar or panel is an empty rect, but a hidden side bar keeps its full size
    // just outside the window. For the capped panel the room is 600 - 24 = 576, and 0.8 of it is
    // 460.8, which puts the top at 115.2; the expected whole pixel is 115.
    layout_case const cases[] = {
        {"a status bar taller than the window gets no height", tall_status, {0, 20, 800, 20}, {}, {-200, 0, 0, 20},
         {0, 0, 800, 20}},
        {"no status bar", no_status, {}, {}, {-200, 0, 0, 600}, {0, 0, 800, 600}},
        {"a panel over the status bar", panel, {0, 576, 800, 600}, {0, 476, 800, 576}, {-200, 0, 0, 476},
         {0, 0, 800, 476}},
        {"a panel capped at 0.8 of the room, in whole pixels", capped, {0, 576, 800, 600}, {0, 115, 800, 576},
         {-200, 0, 0, 115}, {0, 0, 800, 115}},
        {"the side bar shown on the left", shown_left, {0, 576, 800, 600}, {}, {0, 0, 200, 576}, {200, 0, 800, 576}},
        {"the side bar shown on the right", shown_right, {0, 576, 800, 600}, {}, {600, 0, 800, 576}, {0, 0, 600, 576}},
        {"the side bar hidden on the right", hidden_right, {0, 576, 800, 600}, {}, {800, 0, 1000, 576},
         {0, 0, 800, 576}},
        {"sliding on the left", sliding, {0, 576, 800, 600}, {}, {-75, 0, 125, 576}, {125, 0, 800, 576}},
        {"sliding on the right", sliding_right, {0, 576, 800, 600}, {}, {700, 0, 900, 576}, {0, 0, 700, 576}},
        {"a fractional width is cut to whole units", fractional, {0, 576, 800, 600}, {}, {0, 0, 150, 576},
         {150, 0, 800, 576}},
        {"half pixels at scale 2", scaled, {0, 576, 400, 600}, {0, 475.5, 400, 576}, {-200, 0, 0, 475.5},
         {0, 0, 400, 475.5}},
    };
    for (layout_case const& c : cases) {
        window_parts_frames const out = place_window_parts(c.in);
        EXPECT_TRUE(out.placed) << c.what;
        EXPECT_TRUE(same(out.status_bar, c.status_bar)) << c.what << ": " << out.status_bar;
        EXPECT_TRUE(same(out.panel, c.panel)) << c.what << ": " << out.panel;
        EXPECT_TRUE(same(out.side_bar, c.side_bar)) << c.what << ": " << out.side_bar;
        EXPECT_TRUE(same(out.panes, c.panes)) << c.what << ": " << out.panes;
    }
}

TEST(window_parts_layout, a_window_of_no_size_places_nothing) {
    // Both sides are zero here. The next line shows that a height of 10 is enough for placing,
    // even with no width.
    EXPECT_FALSE(place_window_parts(window(0, 0)).placed);
    EXPECT_TRUE(place_window_parts(window(0, 10)).placed);
}

TEST(window_parts_layout, the_side_bar_target_is_at_its_edge_or_just_outside) {
    // With a window of 800 and a bar of 180, the right edge target is 800 - 180 = 620 when shown
    // and 800 when hidden. On the left it is 0 or -180.
    struct target_case {
        bool shown, on_right;
        double x;
    } const cases[] = {{true, false, 0}, {false, false, -180}, {true, true, 620}, {false, true, 800}};
    for (target_case const& c : cases) EXPECT_EQ(side_bar_target_x(800, 180, c.shown, c.on_right), c.x);
}

}  // namespace
