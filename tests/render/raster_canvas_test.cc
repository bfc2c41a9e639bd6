/*
 * Holds raster_canvas to exact pixels in two ways: against another canvas that reaches the same
 * picture by a different route, and against plain clip arithmetic. The image test gives both
 * canvases copies of one random background and the same draw call, and lets them differ in how the
 * clip was set. The canvases live in inner blocks, so each is destroyed, with any drawing it still
 * holds, before the pixels are read.
 */
#include "render/raster_canvas.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Premultiplied words: no channel above the alpha; alpha 0 and 255 often.
std::vector<uint32_t> random_pixels(std::mt19937& random, int count) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(count));
    for (uint32_t& p : pixels) {
        uint32_t const pick = random() % 4;
        uint32_t const a = pick == 0 ? 0 : pick == 1 ? 255 : random() % 256;
        p = a << 24;
        // The modulus a + 1 keeps a channel within 0 to a, so the word stays validly
        // premultiplied: alpha 128 allows 0 to 128.
        for (int shift = 0; shift < 24; shift += 8) p |= (a ? random() % (a + 1) : 0) << shift;
    }
    return pixels;
}

// Cells drawn one to one at whole pixels are blended without Cairo; Cairo
// drawing them itself, under the same clip given as a path, is the oracle.
TEST(raster_canvas, cells_drawn_one_to_one_match_cairo_to_the_bit) {
    std::mt19937 random(64);
    int const side = 16, width = 48, height = 40;
    std::vector<uint32_t> image_pixels = random_pixels(random, side * side);
    raster_image const image(image_pixels.data(), side, side, side * 4);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint32_t> const background = random_pixels(random, width * height);
        std::vector<uint32_t> blended = background, drawn = background;
        int const sx = static_cast<int>(random() % side), sy = static_cast<int>(random() % side);
        // The cell cannot leave the image: sx = 15 leaves side - sx = 1 and so w = 1.
        int const w = 1 + static_cast<int>(random() % (side - sx)), h = 1 + static_cast<int>(random() % (side - sy));
        // Whole positions from -8 to 47 across and -8 to 39 down, so that cells also hang over the
        // edges of the canvas.
        double const dx = static_cast<int>(random() % (width + 8)) - 8.0;
        double const dy = static_cast<int>(random() % (height + 8)) - 8.0;
        // Starts at -4 to 15 and ends at 20 or beyond, so the clip is never empty but may reach
        // outside the canvas.
        int_rect const clip{{static_cast<int>(random() % 20) - 4, static_cast<int>(random() % 20) - 4},
                            {20 + static_cast<int>(random() % 40), 20 + static_cast<int>(random() % 30)}};
        rect const src{double(sx), double(sy), double(sx + w), double(sy + h)};
        rect const dst{dx, dy, dx + w, dy + h};
        {
            raster_canvas canvas(pixel_buffer{blended.data(), width, height, width});
            canvas.replace_clip(clip);
            canvas.draw_image_rect(image, src, dst, 1);
        }
        {
            raster_canvas canvas(pixel_buffer{drawn.data(), width, height, width});
            canvas.intersect_clip(rect{double(clip.p0.x), double(clip.p0.y), double(clip.p1.x), double(clip.p1.y)});
            canvas.draw_image_rect(image, src, dst, 1);
        }
        for (int i = 0; i < width * height; ++i)
            ASSERT_EQ(blended[i], drawn[i]) << "round " << round << " at " << i % width << "," << i / width;
    }
}

bool inside(int_rect const& r, int x, int y) { return x >= r.p0.x && x < r.p1.x && y >= r.p0.y && y < r.p1.y; }

// Cairo hears of a replaced clip only when it next draws: it must then clip
// to the last rectangle given, and a path clip must narrow that rectangle.
TEST(raster_canvas, cairo_draws_under_the_last_clip_given) {
    int const width = 32, height = 24;
    int_rect const first{{2, 3}, {20, 18}}, last{{10, 6}, {30, 22}}, narrowed{{14, 0}, {26, 12}};
    struct {
        bool intersect;
        // The second case is last cut by narrowed: x from max(10, 14) to min(30, 26), y from
        // max(6, 0) to min(22, 12).
        int_rect expected;
    } const cases[] = {{false, last}, {true, {{14, 6}, {26, 12}}}};
    for (auto const& c : cases) {
        std::vector<uint32_t> pixels(width * height, 0);
        {
            raster_canvas canvas(pixel_buffer{pixels.data(), width, height, width});
            canvas.replace_clip(first);
            // Wider than the first clip: if a new clip were intersected with the old one instead
            // of replacing it, the result would shrink to 10..20 by 6..18.
            canvas.replace_clip({{0, 0}, {width, height}});
            canvas.replace_clip(last);
            if (c.intersect)
                canvas.intersect_clip(rect{double(narrowed.p0.x), double(narrowed.p0.y), double(narrowed.p1.x),
                                           double(narrowed.p1.y)});
            raster_paint paint;
            paint.antialias = false;
            canvas.draw_rect({0, 0, double(width), double(height)}, paint);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(pixels[y * width + x], inside(c.expected, x, y) ? 0xff000000u : 0u)
                    << "intersect " << c.intersect << " at " << x << "," << y;
    }
}

}  // namespace
