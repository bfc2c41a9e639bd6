#include "platform/moved_update_area.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/geometry_ops.h"
#include "tests/support/property_iterations.h"

namespace {

constexpr int side = 24;

// A window's pixels as the paint that follows must leave them: true where
// a pixel is stale.
using grid = std::vector<bool>;

bool inside(rect r, int x, int y) { return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1; }

grid covered_by(std::vector<rect> const& rects) {
    grid g(side * side, false);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (rect const& r : rects)
                if (inside(r, x, y)) g[y * side + x] = true;
    return g;
}

// What a copy of the area's pixels by `by` leaves stale, pixel by pixel: a
// pixel of the area shows what was `by` before it, which is stale when it
// came from outside the area or was stale there.
grid stale_after_copy(grid const& before, rect area, int dx, int dy) {
    grid after = before;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (!inside(area, x, y)) continue;
            int const from_x = x - dx, from_y = y - dy;
            bool const from_inside = inside(area, from_x, from_y);
            after[y * side + x] = !from_inside || before[from_y * side + from_x];
        }
    }
    return after;
}

rect random_rect(std::mt19937& random) {
    std::uniform_int_distribution<int> at(0, side);
    int x0 = at(random), x1 = at(random), y0 = at(random), y1 = at(random);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return {static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1), static_cast<double>(y1)};
}

TEST(moved_update_area, leaves_stale_exactly_what_a_pixel_copy_leaves_stale) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-side, side);
    std::uniform_int_distribution<int> count(0, 4);
    for (int i = 0; i < token_testing::property_iterations(2000); ++i) {
        std::vector<rect> update;
        for (int n = count(random); n > 0; --n) update.push_back(random_rect(random));
        rect const area = random_rect(random);
        // Mostly small steps, as scrolls take, and sometimes past the area.
        int const dx = i % 3 == 0 ? step(random) : step(random) / 6, dy = i % 3 == 1 ? step(random) : step(random) / 6;
        std::vector<rect> const after = update_after_move(update, area, {static_cast<double>(dx), static_cast<double>(dy)});
        ASSERT_EQ(covered_by(after), stale_after_copy(covered_by(update), area, dx, dy))
            << "case " << i << ": move by " << dx << ", " << dy;
    }
}

TEST(moved_update_area, the_copy_reads_what_lands_inside_the_area) {
    struct move_case {
        rect area;
        vec2 by;
        rect source;
    };
    move_case const cases[] = {
        {{10, 0, 110, 50}, {-8, 0}, {18, 0, 110, 50}},
        {{10, 0, 110, 50}, {8, 0}, {10, 0, 102, 50}},
        {{0, 20, 40, 60}, {0, -15}, {0, 35, 40, 60}},
        {{0, 20, 40, 60}, {0, 0}, {0, 20, 40, 60}},
        // A move as wide as the area brings nothing in: it is all painted.
        {{0, 0, 40, 60}, {-40, 0}, {}},
        {{0, 0, 40, 60}, {3, 100}, {}},
    };
    for (move_case const& c : cases) {
        rect const source = move_source(c.area, c.by);
        EXPECT_EQ(source, c.source) << c.by.x << ", " << c.by.y;
    }
}

}  // namespace
