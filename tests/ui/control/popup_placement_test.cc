// A popup beside its anchor inside a 400 x 300 container.

#include "ui/control/popup_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/geometry_ops.h"

namespace {

// Rects are left, top, right, bottom, so a frame is inside as long as its right edge is at most
// 400 and its bottom at most 300.
rect const container{0, 0, 400, 300};

// Traced for the anchor {10, 250, 350, 265} and a 100 x 100 popup: placement 1 starts at (350,
// 265), is pushed back to (300, 200) and then cut at the anchor's bottom, which leaves 35 of its
// 100 rows. Placement 3 needs only a push to the left, stays whole and wins.
TEST(popup_placement, the_popup_shows_as_much_as_it_can_next_to_its_anchor) {
    struct {
        char const* what;
        // Placements in order of preference. The order breaks ties; a later one wins only by
        // showing more.
        std::vector<int> order;
        rect anchor;
        vec2 size;
        int placement;
        rect frame;
    } const cases[] = {
        {"room below", {1, 3}, {10, 100, 50, 115}, {100, 50}, 1, {50, 115, 150, 165}},
        {"no room below flips above", {1, 3}, {10, 270, 50, 285}, {100, 50}, 3, {50, 220, 150, 270}},
        {"both whole: the first wins", {3, 1}, {10, 100, 50, 115}, {100, 50}, 3, {50, 50, 150, 100}},
        {"wider than the container: at its left, cut to its width", {1, 3}, {10, 100, 50, 115}, {500, 50}, 1,
         {0, 115, 400, 165}},
        {"pushed back over the anchor: cut at its bottom", {1}, {10, 250, 350, 265}, {100, 100}, 1,
         {300, 265, 400, 300}},
        {"the uncut one above wins", {1, 3}, {10, 250, 350, 265}, {100, 100}, 3, {300, 150, 400, 250}},
        {"beside on the right, pushed left over the anchor: cut at its right", {2}, {300, 100, 350, 200},
         {100, 50}, 2, {350, 100, 400, 150}},
        {"beside before, with no room: the right side", {6, 2}, {20, 100, 60, 200}, {100, 50}, 2,
         {60, 100, 160, 150}},
        {"pushed only sideways along the anchor's edge: what is inside", {0}, {350, 100, 390, 115}, {100, 50}, 0,
         {300, 115, 400, 165}},
        {"nothing shows: the first with an empty frame", {1, 3}, {10, 100, 50, 115}, {0, 0}, 1, {}},
    };
    for (auto const& c : cases) {
        placed_popup const placed = choose_popup_placement(c.order, c.anchor, container, c.size);
        EXPECT_EQ(placed.placement, c.placement) << c.what;
        EXPECT_EQ(placed.frame, c.frame) << c.what << ": " << placed.frame;
    }
}

TEST(popup_placement, each_placement_puts_the_popup_at_its_corner_of_the_anchor) {
    rect const anchor{100, 100, 140, 120};
    vec2 const size{30, 10};
    // Indexed by placement. From 0, below the anchor's left edge, the popup's top left corner goes
    // round to the right side, above and then the left side. Placement 5 is at 100 - 30 and 100 -
    // 10.
    vec2 const corners[] = {{100, 120}, {140, 120}, {140, 100}, {140, 90}, {100, 90}, {70, 90}, {70, 100}, {70, 120}};
    for (int p = 0; p < 8; ++p) {
        rect const r = popup_rect_at(p, anchor, size);
        EXPECT_EQ(r, (rect{corners[p].x, corners[p].y, corners[p].x + 30, corners[p].y + 10})) << p;
    }
}

}  // namespace
