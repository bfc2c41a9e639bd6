// Where inline annotations stand beside their lines and where the popup of
// a line's annotations opens, with its largest size.

#include "tandril/text/control/annotations/annotation_geometry.h"

#include <gtest/gtest.h>

#include "render/geometry_ops.h"

namespace {

TEST(annotation_geometry, inline_annotations_stand_at_the_right_edge_or_after_a_long_line) {
    // The text area starts at 40; 600 pixels of layout show, so the visible
    // right edge is at 640. Lines are 18 pixels high.
    struct {
        // The row's name, printed when an expectation fails.
        char const* what;
        double width;
        // Measured from the text area's edge at 40, no: in the same coordinates as the frame, so a
        // short line ending at 200 leaves 490 free for a 150 wide annotation, which then ends at
        // 640.
        double line_end_x;
        rect visible;
        double scale;
        rect frame;
        bool cut;
    } const cases[] = {
        {"a short line: at the right edge", 150, 200, {0, 0, 600, 400}, 1, {490, 50, 640, 69}, false},
        {"a line reaching the edge: 10 after its end", 150, 600, {0, 0, 600, 400}, 1, {610, 50, 760, 69}, true},
        {"a line ending within 4 of the edge: 4 before it", 150, 628, {0, 0, 600, 400}, 1, {636, 50, 786, 69}, true},
        {"a line past the edge", 150, 900, {0, 0, 600, 400}, 1, {636, 50, 786, 69}, true},
        {"a line left of the scrolled view", 150, 50, {100, 0, 700, 400}, 1, {590, 50, 740, 69}, false},
        {"at scale 2", 150, 630, {0, 0, 600, 400}, 2, {632, 50, 782, 50 + 18 + 2}, true},
    };
    // A line ending at 600 gives 600 + 10 = 610. One ending at 628 would give 638, within 4 of the
    // edge at 640, so the start is held at 636. At scale 2 both distances double: 630 + 20 = 650
    // lies past 640 - 8 = 632, which wins.
    for (auto const& c : cases) {
        inline_annotation_place const place = place_inline_annotation(c.width, {c.line_end_x, 50}, 40, c.visible, 18,
                                                                      c.scale);
        EXPECT_EQ(place.frame, c.frame) << c.what;
        EXPECT_EQ(place.cut, c.cut) << c.what;
        // The overhang is what runs past the visible right edge: 0 for a right-aligned frame, 760
        // - 640 = 120 for the line ending at 600.
        EXPECT_EQ(place.overhang, c.frame.x1 - (40 + c.visible.x1)) << c.what;
    }
}

TEST(annotation_geometry, the_right_space_makes_room_for_the_mark_when_more_is_hidden) {
    // Either flag alone widens the space from 6 to 27, and the scale multiplies the result: 27 * 2
    // = 54.
    EXPECT_EQ(annotation_right_space(false, false, 1), 6);
    EXPECT_EQ(annotation_right_space(true, false, 1), 27);
    EXPECT_EQ(annotation_right_space(false, true, 2), 54);
}

// Scale stays at its default here, and only the values that a test varies are parameters.
annotation_popup_request request(double widest, double corner_x, double total_height) {
    annotation_popup_request r;
    r.widest = widest;
    r.total_height = total_height;
    r.visible = {0, 0, 600, 400};
    r.text_left = 40;
    r.size_base = {32 * 18, 10 * 18};
    r.inline_corner = {corner_x, 100};
    r.line_end_x = 200;
    r.text_area_left = 40;
    r.root_height = 450;
    return r;
}

TEST(annotation_geometry, the_popup_opens_at_the_inline_annotation_or_left_of_it_when_too_wide) {
    struct {
        char const* what;
        double widest;
        double corner_x;
        double x;
        double first_right_space;
    } const cases[] = {
        {"room at the annotation: it reaches the visible right edge", 200, 300, 300, 600 - (200 + 300 - 40)},
        {"too wide to start there: right-aligned", 200, 490, 440, -1},
        {"wider than the largest width: cut to it", 900, 490, 40, -1},
    };
    // A popup 200 wide at 300 ends at 500, inside the edge at 640, and its first annotation gets
    // 600 - 460 = 140 of right space. At 490 it would end at 690, so it moves to 640 - 200 = 440.
    // One 900 wide is cut to 600 and starts at 40. In the moved cases -1 stands for no such space.
    for (auto const& c : cases) {
        annotation_popup_place const place = place_annotation_popup(request(c.widest, c.corner_x, 100));
        EXPECT_EQ(place.x, c.x) << c.what;
        EXPECT_EQ(place.first_right_space, c.first_right_space) << c.what;
        EXPECT_EQ(place.max_width, 600) << c.what;
    }
}

TEST(annotation_geometry, a_popup_taller_than_the_room_below_stops_35_pixels_short) {
    // The annotation's top is 100 down; the window's root is 450 high.
    EXPECT_EQ(place_annotation_popup(request(200, 300, 500)).max_height, 450 - 100 - 35);
    EXPECT_EQ(place_annotation_popup(request(200, 300, 315)).max_height, 400) << "it fits: the usual largest height";
    // At scale 1.5 the gap is 52.5, and 350 - 52.5 = 297.5 is rounded down to 297, which is the
    // same as taking off 53.
    annotation_popup_request scaled = request(200, 300, 500);
    scaled.scale = 1.5;
    EXPECT_EQ(place_annotation_popup(scaled).max_height, 450 - 100 - 53) << "35 scaled, rounded down";
}

}  // namespace
