/*
 * Exercises skia_render_context by itself: fills, the clip and transform stack, rejected input,
 * lines, patterns and the choice of texture variant. A target owns the pixels and the context
 * draws into them through buffer(). Fill, line and gradient colours go in with red in the low byte
 * and come back from the pixels as ARGB, so 0xff0000ff is read as 0xffff0000, while checkerboard
 * colours and texture pixels come back unchanged.
 */
#include "render/skia_render_context.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/raster_canvas.h"
#include "render/texture_loader.h"
#include "render/ui_scale.h"

namespace {

// buffer() points into pixels, so the target must outlive the context and the vector must keep its
// storage. The stride is counted in pixels. The default fill marks pixels that nothing has
// written.
struct target {
    int width, height;
    std::vector<uint32_t> pixels;
    target(int w, int h, uint32_t fill = 0x11223344u) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    pixel_buffer buffer() { return {pixels.data(), width, height, width}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

TEST(software_context, opaque_aligned_fill_writes_exactly_the_clipped_pixels) {
    target t(40, 30);
    skia_render_context c(nullptr, t.buffer(), {{5, 4}, {30, 20}}, 0, 1);
    // Cut by the clip: x from max(-10, 5) to min(20, 30), y from max(10, 4) to min(50, 20).
    c.fill_rect(rect_style(0xff0000ffu), {-10, 10, 20, 50});  // packed red
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool inside = x >= 5 && x < 20 && y >= 10 && y < 20;
            ASSERT_EQ(t.at(x, y), inside ? 0xffff0000u : 0x11223344u) << x << "," << y;
        }
}

// Fills at fractions of a pixel are written or blended without Cairo;
// Cairo filling the same rectangle without antialiasing, over the same
// premultiplied pixels, is the oracle. Edges sit on, just beside and
// between its fixed-point steps and pixel centres.
TEST(software_context, fractional_fill_writes_the_pixels_cairo_writes) {
    std::mt19937 random(76);
    int const width = 24, height = 20;
    auto coordinate = [&](int extent) {
        double const whole = static_cast<int>(random() % (extent + 8)) - 4;
        switch (random() % 4) {
            case 0: return whole + 0.5;
            case 1: return whole + 0.5 + ((random() % 2) ? 1 : -1) * (1 + random() % 2) / 512.0;
            // Steps of 1/1024 are finer than Cairo's fixed-point 1/256, so three values in four
            // lie between its steps.
            case 2: return whole + (random() % 1024) / 1024.0;
            default: return whole + std::uniform_real_distribution<double>(0, 1)(random);
        }
    };
    for (int round = 0; round < 2000; ++round) {
        int_rect const clip{{static_cast<int>(random() % 6), static_cast<int>(random() % 6)},
                            {width - static_cast<int>(random() % 6), height - static_cast<int>(random() % 6)}};
        rect const r{coordinate(width), coordinate(height), coordinate(width), coordinate(height)};
        uint32_t const pick = random() % 3;
        uint32_t const alpha = pick == 0 ? 255 : pick == 1 ? 0 : random() % 256;
        uint32_t const colour = alpha << 24 | static_cast<uint32_t>(random() % 0x1000000);
        target filled(width, height), oracle(width, height);
        for (uint32_t& p : filled.pixels) {
            uint32_t const a = random() % 256;
            p = a << 24;
            for (int shift = 0; shift < 24; shift += 8) p |= (random() % (a + 1)) << shift;
        }
        oracle.pixels = filled.pixels;
        skia_render_context(nullptr, filled.buffer(), clip, 0, 1).fill_rect(rect_style(colour), r);
        rect const visible{std::max(r.x0, double(clip.p0.x)), std::max(r.y0, double(clip.p0.y)),
                           std::min(r.x1, double(clip.p1.x)), std::min(r.y1, double(clip.p1.y))};
        // The corners are picked independently, so r is often inverted. The oracle then keeps its
        // starting pixels, and the fill must have changed nothing.
        if (visible.x1 > visible.x0 && visible.y1 > visible.y0) {
            raster_canvas canvas(oracle.buffer());
            canvas.replace_clip(clip);
            raster_paint paint;
            // Packed colours carry red in the low byte, Cairo takes ARGB.
            paint.argb = (colour & 0xff00ff00u) | (colour >> 16 & 0xff) | (colour & 0xff) << 16;
            paint.antialias = false;
            canvas.draw_rect(visible, paint);
        }
        for (int i = 0; i < width * height; ++i)
            ASSERT_EQ(filled.pixels[i], oracle.pixels[i])
                << "round " << round << " colour " << std::hex << colour << std::dec << " rect " << r.x0 << ","
                << r.y0 << " " << r.x1 << "," << r.y1 << " at " << i % width << "," << i / width;
    }
}

TEST(software_context, clip_state) {
    target t(20, 20);
    skia_render_context c(nullptr, t.buffer(), {{0, 0}, {20, 20}}, 0, 2);
    c.translate(1, 2);
    c.restore();  // nothing saved: nothing changes
    // The device scale of 2 multiplies what translate is given: (1, 2) moves by (2, 4) pixels.
    EXPECT_EQ(c.translation(), (vec2{2, 4}));
    EXPECT_EQ(c.scale_factors(), (vec2{2, 2}));
    EXPECT_EQ(c.clip(), (int_rect{{0, 0}, {20, 20}}));
    c.save(true);
    // Brings the scale to 2 * 0.5 = 1 and leaves the translation at (2, 4), which gives the device
    // numbers below: 0.2 + 2 = 2.2 and 3.9 + 4 = 7.9.
    c.scale(0.5, 0.5);
    c.clip_rect({0.2, 0.2, 3.1, 3.9});  // device 2.2..5.1, 4.2..7.9 rounds out
    EXPECT_EQ(c.clip(), (int_rect{{2, 4}, {6, 8}}));
    c.clip_rect({100, 100, 200, 200});  // outside: empty from now on
    int_rect empty = c.clip();
    EXPECT_TRUE(empty.p1.x <= empty.p0.x || empty.p1.y <= empty.p0.y);
    // An opaque and a half-transparent fill, since neither writing nor blending may touch a pixel
    // under an empty clip.
    c.fill_rect(rect_style(0xff00ff00u), {0, 0, 20, 20});
    c.fill_rect(rect_style(0x8000ff00u), {0, 0, 20, 20});
    for (uint32_t p : t.pixels) ASSERT_EQ(p, 0x11223344u);
    c.restore();
    // One restore undoes the scale and both clips, even after the clip became empty.
    EXPECT_EQ(c.clip(), (int_rect{{0, 0}, {20, 20}}));
    EXPECT_EQ(c.scale_factors(), (vec2{2, 2}));
    pixel_buffer buffer;
    ASSERT_TRUE(c.get_pixel_buffer(&buffer));
    EXPECT_EQ(buffer.pixels, t.pixels.data());
    EXPECT_EQ(buffer.stride, 20);
}

TEST(software_context, bad_input_draws_nothing) {
    target t(20, 20);
    texture_loader loader;
    skia_render_context c(&loader, t.buffer(), {{0, 0}, {20, 20}}, 0, 1);
    // A white style whose slot is no_texture_slot must be skipped, not drawn as a plain white
    // fill.
    rect_style none(0xffffffffu);
    none.texture = no_texture_slot;
    none.source = {0, 0, 4, 4};
    c.fill_rect(none, {0, 0, 20, 20});
    c.fill_rect(rect_style(0x80ff00ffu), {15, 15, 5, 5});  // inverted
    c.fill_gradient(0xff0000ffu, 0xffff0000u, {10, 10, 2, 2}, 0, 0, 5, 5);
    // Two points enclose no area, and no border may be drawn along them either.
    vec2 two[] = {{0, 0}, {10, 10}};
    c.fill_polygon(two, 2, 0xff000000u, 0xff000000u, corner_sharp, 1, 0);
    border_style none_visible;
    c.draw_bordered_rect(0, none_visible, {0, 0, 20, 20}, 0, 0, 0, 0);
    for (uint32_t p : t.pixels) ASSERT_EQ(p, 0x11223344u);
}

TEST(software_context, squiggle_of_width_one_stops_at_the_point_limit_on_the_end) {
    target t(64, 8, 0);
    skia_render_context c(nullptr, t.buffer(), {{0, 0}, {64, 8}}, 0, 1);
    line_style s;
    s.colour = 0xff0000ffu;
    s.width = 1;
    s.kind = line_squiggle;
    // With a step of 0 the walk cannot reach the end by itself, so the limit on points has to end
    // it. The pixel at x 50 itself stays clear.
    c.draw_line(s, 3, 4, 50, 4);
    // Step 0: every point sits at the start until the last, moved to the
    // end: one horizontal run from x 3 up to 50.
    for (int x = 0; x < 64; ++x) EXPECT_EQ(t.at(x, 4), x >= 3 && x < 50 ? 0xffff0000u : 0u) << x;
}

TEST(software_context, checkerboard_counts_cells_from_the_top_left) {
    target t(10, 10, 0);
    skia_render_context c(nullptr, t.buffer(), {{0, 0}, {10, 10}}, 0, 1);
    // Neither 7 nor 5 is a multiple of 3, so the last cells are cut short: pixel (6, 4) is in cell
    // (2, 1), an odd sum, and takes the second colour.
    c.draw_checkerboard(0xff0000ffu, 0xffff0000u, {0, 0, 7, 5}, 3);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            uint32_t want = 0;
            if (x < 7 && y < 5) want = (x / 3 + y / 3) % 2 == 0 ? 0xff0000ffu : 0xffff0000u;
            ASSERT_EQ(t.at(x, y), want) << x << "," << y;
        }
}

TEST(software_context, gradient_far_apart_and_coincident_points) {
    target t(200, 4, 0);
    skia_render_context c(nullptr, t.buffer(), {{0, 0}, {200, 4}}, 0, 1);
    // Far longer than 32 units: still drawn, ends flat.
    c.fill_horizontal_gradient(0xff0000ffu, 0xffff0000u, {0, 0, 200, 2});
    // Pixel centres sit half a pixel inside the ends.
    EXPECT_GE(t.at(0, 0) >> 16 & 0xff, 0xfdu);
    // The first centre is 0.5 / 200 = 0.25% of the way along, which shifts a channel by about 0.6
    // of 255; hence the margin of 2.
    EXPECT_LE(t.at(0, 0) & 0xff, 2u);
    EXPECT_GE(t.at(199, 0) & 0xff, 0xfdu);
    // Around the middle both ends contribute about half, near 0x80, well above 0x60.
    EXPECT_GT(t.at(100, 0) >> 16 & 0xff, 0x60u);
    EXPECT_GT(t.at(100, 0) & 0xff, 0x60u);
    // Both points at (50, 3) give no direction to blend along, and row 3 must take the second
    // colour from end to end.
    c.fill_gradient(0xff0000ffu, 0xff00ff00u, {0, 2, 200, 4}, 50, 3, 50, 3);
    for (int x = 0; x < 200; ++x) ASSERT_EQ(t.at(x, 3), 0xff00ff00u) << x;
}

// Three 1 x 1 variants of different colours, so the drawn colour names the
// variant; the 1x source rectangle grows with the variant.
TEST(software_context, texture_variant_follows_the_effective_scale) {
    texture_loader loader;
    set_process_texture_loader(&loader);
    // The effective scale is device_scale * ui: 1.5 already takes the 2x variant, 2 * 1.005 = 2.01
    // still does, and 2.5 takes the 3x one, or falls back to 2x where that was not installed.
    struct case_ {
        double device_scale, ui;
        bool has_3x;
        uint32_t colour;
    } const cases[] = {
        {1, 1, true, 0xff0000ffu},   {1, 1.5, true, 0xff00ff00u}, {2, 1.005, true, 0xff00ff00u},
        {1, 2.01, true, 0xff00ff00u}, {1, 2.5, true, 0xffff0000u}, {1, 2.5, false, 0xff00ff00u},
    };
    for (auto const& k : cases) {
        uint32_t one = 0xff0000ffu, two[4] = {0xff00ff00u, 0xff00ff00u, 0xff00ff00u, 0xff00ff00u};
        uint32_t three[9];
        std::fill(three, three + 9, 0xffff0000u);
        uint32_t slot = loader.create_from_pixels(1, 1, 1, false, &one);
        texture_loader::variant v2;
        // Unlike the pixel stride of a target, a variant's stride is in bytes: 2 * 4 = 8.
        v2.width = v2.height = 2, v2.stride = 8;
        v2.pixels.reset(new uint32_t[4]);
        std::copy(two, two + 4, v2.pixels.get());
        loader.retain(slot);  // the use of a read, which install releases
        // Index 1 is the 2x variant and 2 the 3x one; the 1x pixels came with create_from_pixels.
        loader.install(slot, 1, std::move(v2), nullptr, nullptr);
        if (k.has_3x) {
            texture_loader::variant v3;
            v3.width = v3.height = 3, v3.stride = 12;
            v3.pixels.reset(new uint32_t[9]);
            std::copy(three, three + 9, v3.pixels.get());
            loader.retain(slot);
            loader.install(slot, 2, std::move(v3), nullptr, nullptr);
        }
        // The scale outlives the context and the case, so the old value is kept here and put back
        // after drawing.
        double previous = set_ui_scale(k.ui);
        target t(8, 8, 0);
        {
            skia_render_context c(&loader, t.buffer(), {{0, 0}, {8, 8}}, 0, k.device_scale);
            rect_style style = texture_style(static_cast<int>(slot), 0);
            c.fill_rect(style, {0, 0, 2, 2});
        }
        set_ui_scale(previous);
        EXPECT_EQ(t.at(1, 1), k.colour) << k.device_scale << " " << k.ui;
        loader.release(slot);
    }
    set_process_texture_loader(nullptr);
}

}  // namespace
