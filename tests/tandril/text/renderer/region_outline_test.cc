// Region outlines from the spans of their rows: steps where rows differ in
// width, the offsets of border widths, and points on one line merged.

#include "tandril/text/renderer/region_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks region_outline by writing its polygon as a string of whole-number points, so order, count
// and place are compared at once. Spans are a row's top, left and right, and outline_offsets_for
// turns the border settings into the two offsets the outline is moved by. Polygons run from the
// top left corner along the top edge and back along the bottom.
std::string text_of(std::vector<vec2> const& points) {
    std::string out;
    for (vec2 const& p : points) out += "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    return out;
}

struct outline_case {
    char const* name;
    std::vector<row_span> spans;
    bool outline;
    int border;
    char const* points;
};

TEST(region_outline, span_lists_give_these_polygons) {
    // Rows are 10 high.
    outline_case const cases[] = {
        {"one row, no border: one pixel lower", {{0, 10, 50}}, false, 0, "(10,0)(50,0)(50,11)(10,11)"},
        {"one row, border 2", {{0, 10, 50}}, true, 2, "(9,-1)(51,-1)(51,11)(9,11)"},
        {"one row, border 3: the odd pixel below", {{0, 10, 50}}, true, 3, "(9,-1)(51,-1)(51,12)(9,12)"},
        {"a wider row steps below", {{0, 10, 50}, {10, 10, 30}}, false, 0, "(10,0)(50,0)(50,11)(30,11)(30,21)(10,21)"},
        {"a narrower row steps above", {{0, 30, 50}, {10, -1, 70}}, false, 0,
         "(30,0)(50,0)(50,10)(70,10)(70,21)(-1,21)(-1,10)(30,10)"},
        {"equal rows merge their sides", {{0, -1, 50}, {10, -1, 50}, {20, -1, 50}}, false, 0,
         "(-1,0)(50,0)(50,31)(-1,31)"},
    };
    // Border 3 gives offsets 2 and 1: the left, right and top sides move out by 1 (10 to 9, 50 to
    // 51, 0 to -1), the bottom by 2 (10 to 12).
    for (outline_case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_of(region_outline(c.spans, 10, outline_offsets_for(c.outline, c.border))), c.points);
    }
}

TEST(region_outline, no_spans_no_points) { EXPECT_TRUE(region_outline({}, 10, {1, 0}).empty()); }

TEST(region_outline, border_offsets_split_even_widths_and_put_the_odd_pixel_below) {
    struct {
        bool outline;
        int width;
        double a, b;
    } const cases[] = {{false, 3, 1, 0}, {true, 0, 1, 0}, {true, 1, 1, 0}, {true, 2, 1, 1}, {true, 4, 2, 2}, {true, 5, 3, 2}};
    // Without an outline the width is ignored, so width 3 gives the same 1 and 0 as an outline of
    // width 0.
    for (auto const& c : cases) {
        outline_offsets const o = outline_offsets_for(c.outline, c.width);
        EXPECT_EQ(o.a, c.a) << c.width;
        EXPECT_EQ(o.b, c.b) << c.width;
    }
}

}  // namespace
