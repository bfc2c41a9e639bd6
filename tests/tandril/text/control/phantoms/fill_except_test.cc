// Filling around holes against filling everything and then covering the
// holes: the same pixels at any translation, scale and fractional edge, and
// the whole device pixels inside a hole are left alone.

#include "tandril/text/control/phantoms/fill_except.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/support/toolkit/pixel_surface.h"

namespace {

// Runs 400 seeded random cases, each on three surfaces that start with the same pattern under the
// same transform. One is filled whole and then has its holes painted, one is filled around the
// holes and then has them painted, and the third is only filled around them. The first two must
// match pixel for pixel, while the third is compared with the starting pattern.
constexpr int side = 64;
constexpr uint32_t fill_colour = 0xFF336699u, hole_colour = 0xFF0000FFu;

// The sum peaks at 63 * 2053 + 63 * 97 = 135450, so it never reaches the alpha byte, and no two
// pixels of a surface share a value.
uint32_t pattern_at(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 2053 + y * 97); }

// A failed assertion here returns from this helper alone; the case loop stops at its next
// HasFatalFailure check.
void fill_with_pattern(pixel_surface& surface) {
    pixel_buffer pixels;
    ASSERT_TRUE(surface.context()->get_pixel_buffer(&pixels));
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) pixels.pixels[y * pixels.stride + x] = pattern_at(x, y);
}

double coordinate(std::mt19937& rng, double range) { return std::uniform_real_distribution<>(-4, range)(rng); }

// Each extent is a coordinate plus 4, so it is never negative: with range 64 it runs from 0 up to
// 36.
rect random_rect(std::mt19937& rng, double range) {
    double const x = coordinate(rng, range), y = coordinate(rng, range);
    return {x, y, x + coordinate(rng, range / 2) + 4, y + coordinate(rng, range / 2) + 4};
}

TEST(fill_except, equals_filling_everything_then_covering_the_holes_and_leaves_whole_hole_pixels_alone) {
    std::mt19937 rng(5);
    for (int c = 0; c < 400 && !HasFatalFailure(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        double const scale = c % 3 == 0 ? 2 : 1;
        vec2 const shift{std::uniform_real_distribution<>(-3, 3)(rng), std::uniform_real_distribution<>(-3, 3)(rng)};
        double const range = side / scale;
        rect const box = random_rect(rng, range);
        std::vector<rect> holes;
        for (int n = static_cast<int>(rng() % 4); n-- > 0;) holes.push_back(random_rect(rng, range));

        pixel_surface whole(side, side), around(side, side), untouched(side, side);
        for (pixel_surface* s : {&whole, &around, &untouched}) {
            fill_with_pattern(*s);
            s->context()->scale(scale, scale);
            s->context()->translate(shift.x, shift.y);
        }
        whole.context()->fill_rect(rect_style(fill_colour), box);
        fill_except(around.context(), rect_style(fill_colour), box, holes);
        fill_except(untouched.context(), rect_style(fill_colour), box, holes);
        for (rect const& hole : holes) {
            whole.context()->fill_rect(rect_style(hole_colour), hole);
            around.context()->fill_rect(rect_style(hole_colour), hole);
        }
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                ASSERT_EQ(around.at(x, y), whole.at(x, y)) << "at " << x << ", " << y;
                // A device pixel wholly inside a hole and the box keeps what was there.
                auto inside = [&](rect const& r) {
                    // Undoes scale then translate: with scale 2 and shift 1.5, pixel 10 spans (10
                    // - 3) / 2 = 3.5 to 4.
                    double const x0 = (x - shift.x * scale) / scale, y0 = (y - shift.y * scale) / scale;
                    return r.x0 <= x0 && x0 + 1 / scale <= r.x1 && r.y0 <= y0 && y0 + 1 / scale <= r.y1;
                };
                // One hole must contain the pixel by itself; a pixel covered only by two holes
                // together is not checked.
                bool const in_hole = inside(box) && std::any_of(holes.begin(), holes.end(), inside);
                if (in_hole) {
                    ASSERT_EQ(untouched.at(x, y), pattern_at(x, y)) << "at " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
