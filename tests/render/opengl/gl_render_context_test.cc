/*
 * Draws small scenes through gl_render_context and checks the pixels read back, against the
 * software context or against exact colours. draw_gl gives each scene its own context and target
 * and returns rows from the top. The batch tests check when and in which order queued rectangles
 * reach GL, the texture tests which image is picked and how long its GL texture lives. Colours go
 * in with red in the low byte and come back as ARGB words, so opaque red is passed as 0xff0000ff
 * and read as 0xffff0000.
 */
#include "render/opengl/gl_render_context.h"

#include <gtest/gtest.h>

#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_rect_batch.h"
#include "render/opengl/gl_tables.inc"
#include "tests/render/opengl/gl_scene.h"
#include "tests/support/log_lines.h"

namespace {

using test_support::rgba;

// An 8 x 8 texture with alpha: a diagonal ramp, premultiplied, its rows
// telling top from bottom.
std::vector<uint32_t> ramp_pixels() {
    std::vector<uint32_t> pixels(64);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // Column 7 alone is half transparent, and its channels are scaled to match: at x = 7,
            // y = 1 red 224 becomes 112, green 32 becomes 16 and blue 200 becomes 100, giving
            // 0x80701064.
            uint32_t const a = x == 7 ? 128 : 255, r = 32 * x, g = 32 * y, b = 200;
            pixels[y * 8 + x] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
        }
    }
    return pixels;
}

class GlRenderContext : public test_support::gl_scene_test {};

// Primitives of different kinds do not overlap inside one batch: the GL
// batches draw kind by kind, the software context in call order.
TEST_F(GlRenderContext, SceneMatchesTheSoftwareContextAwayFromEdges) {
    std::vector<uint32_t> const ramp = ramp_pixels();
    uint32_t const slot = textures.create_from_pixels(8, 8, 8, true, ramp.data());
    auto scene = [&](px_render_context& c) {
        c.fill_rect(rect_style(rgba(255, 255, 255, 255)), {0, 0, 240, 160});
        c.fill_rect(rect_style(rgba(200, 0, 0, 255)), {10, 10, 60, 40});
        c.fill_rect(rect_style(rgba(0, 0, 255, 128)), {40, 20, 100, 60});
        c.save(false);
        c.clip_rect({120.4, 10, 180, 49.5});
        c.fill_rect(rect_style(rgba(0, 160, 0, 100)), {100, 0, 200, 70});
        c.restore();
        border_style ring;
        for (int s = 0; s < 4; ++s) ring.widths[s] = 3, ring.colours[s] = 0xff204060u;
        c.draw_bordered_rect(rgba(250, 220, 120, 255), ring, {190, 10, 230, 50}, 0, 0, 0, 0);
        border_style round;
        for (int s = 0; s < 4; ++s) round.widths[s] = 2, round.colours[s] = 0xff008080u;
        c.draw_bordered_rect(rgba(250, 220, 120, 255), round, {170, 100, 230, 150}, 8, 8, 8, 8);
        border_style none;
        c.draw_bordered_rect(rgba(90, 0, 90, 255), none, {100, 105, 140, 108}, 3, 0, 0, 3);
        c.fill_rect(texture_style(int(slot), 0), {10, 70, 42, 102});
        c.fill_rect(texture_style(int(slot), 1), {50, 70, 90, 94});
        c.fill_horizontal_gradient(rgba(255, 0, 0, 255), rgba(0, 0, 255, 255), {100, 70, 160, 100});
        line_style solid;
        solid.colour = rgba(0, 0, 0, 255);
        solid.width = 3;
        c.draw_line(solid, 170, 80, 230, 80);
        c.draw_line(solid, 200, 90, 200, 150);
        vec2 const square[] = {{10, 110}, {60, 110}, {60, 150}, {10, 150}};
        c.fill_polygon(square, 4, rgba(100, 200, 100, 255), rgba(0, 60, 0, 255), corner_sharp, 4, 0);
        // The last point, (100, 130), lies inside the triangle of the other three, which makes the
        // arrow concave; a fill that assumes a convex outline would cover the notch.
        vec2 const arrow[] = {{80, 110}, {140, 130}, {80, 150}, {100, 130}};
        c.fill_polygon(arrow, 4, rgba(60, 60, 200, 255), 0, corner_sharp, 0, 0);
    };
    int const w = 240, h = 160;
    std::vector<uint32_t> const software = draw_software(w, h, scene);
    std::vector<uint32_t> const gl = draw_gl(w, h, scene);
    test_support::comparison const result = test_support::compare_away_from_edges(software, gl, w, h, 2);
    // More than 19,200 of the 38,400 pixels must have been compared, or a scene full of edges
    // could pass with next to nothing checked.
    EXPECT_GT(result.compared, size_t(w * h / 2));
    EXPECT_EQ(result.different, 0u) << result.first_difference;
}

TEST_F(GlRenderContext, ScaledSceneMatchesTooAtDeviceScaleTwo) {
    auto scene = [&](px_render_context& c) {
        c.fill_rect(rect_style(rgba(240, 240, 240, 255)), {0, 0, 80, 60});
        // At scale 2 the half coordinates land on whole device pixels: 5.5 becomes 11 and 25.5
        // becomes 51.
        c.fill_rect(rect_style(rgba(0, 120, 0, 200)), {5.5, 5, 30, 25.5});
        border_style frame;
        for (int s = 0; s < 4; ++s) frame.widths[s] = 1, frame.colours[s] = 0xff800000u;
        c.draw_bordered_rect(rgba(0, 0, 0, 0), frame, {40, 5, 75, 25}, 0, 0, 0, 0);
        vec2 const triangle[] = {{10, 30}, {60, 35}, {20, 55}};
        c.fill_polygon(triangle, 3, rgba(0, 0, 200, 255), rgba(200, 100, 0, 255), corner_sharp, 2, 0);
    };
    int const w = 160, h = 120;
    std::vector<uint32_t> const software = draw_software(w, h, scene, 2);
    std::vector<uint32_t> const gl = draw_gl(w, h, scene, 2);
    test_support::comparison const result = test_support::compare_away_from_edges(software, gl, w, h, 2);
    EXPECT_GT(result.compared, size_t(w * h / 2));
    EXPECT_EQ(result.different, 0u) << result.first_difference;
}

TEST_F(GlRenderContext, SnapRectRoundsLowEdgesHalfDownBelowTwo) {
    // One value goes to all four edges, so each row checks both roundings. Halves go away from
    // zero, -1.5 to -2 and 2.5 to 3, except that a low edge below two goes down: 1.5 gives 1 as a
    // low edge but 2 as a high one.
    struct {
        double in;
        double low;
        double high;
    } const cases[] = {{1.5, 1, 2}, {0.5, 0, 1}, {2.5, 3, 3}, {4.5, 5, 5}, {3, 3, 3}, {-1.5, -2, -2}};
    for (auto const& c : cases) {
        rect const r = snap_rect({c.in, c.in, c.in, c.in});
        EXPECT_EQ(r.x0, c.low) << c.in;
        EXPECT_EQ(r.y0, c.low) << c.in;
        EXPECT_EQ(r.x1, c.high) << c.in;
        EXPECT_EQ(r.y1, c.high) << c.in;
    }
    rect const r = snap_rect({1.5, 0, 4.5, 1});
    EXPECT_EQ(r.x0, 1);
    EXPECT_EQ(r.x1, 5);
}

// Cells count from the snapped rectangle's bottom-left corner, so its
// height decides the colour of the top-left cell.
TEST_F(GlRenderContext, CheckerboardCellsCountFromTheBottomLeft) {
    uint32_t const front = rgba(255, 0, 0, 255), back = rgba(0, 0, 255, 255);
    uint32_t const front_argb = 0xffff0000u, back_argb = 0xff0000ffu;
    // With cells of 10, height 20 has two rows, so the top-left cell is one step from the
    // front-coloured bottom corner and takes the back colour. Height 30 has three rows, and two
    // steps lead to front again.
    struct {
        double height;
        uint32_t top_left;
        uint32_t bottom_left;
    } const cases[] = {{20, back_argb, front_argb}, {30, front_argb, front_argb}};
    for (auto const& c : cases) {
        std::vector<uint32_t> const pixels =
            draw_gl(40, 40, [&](px_render_context& ctx) { ctx.draw_checkerboard(front, back, {0, 0, 40, c.height}, 10); });
        EXPECT_EQ(pixels[2 * 40 + 2], c.top_left) << c.height;
        EXPECT_EQ(pixels[size_t(c.height - 3) * 40 + 2], c.bottom_left) << c.height;
        EXPECT_EQ(pixels[2 * 40 + 12], c.top_left == front_argb ? back_argb : front_argb) << c.height;
    }
}

TEST_F(GlRenderContext, CoincidingGradientPointsFillWithTheSecondColour) {
    auto scene = [](px_render_context& c) {
        c.fill_gradient(rgba(255, 0, 0, 255), rgba(0, 0, 255, 255), {0, 0, 20, 20}, 10, 10, 10, 10);
    };
    std::vector<uint32_t> const gl = draw_gl(20, 20, scene);
    std::vector<uint32_t> const software = draw_software(20, 20, scene);
    // The first pixel, the one at (10, 10) where both points lie, and the last. With no distance
    // between the points there is no direction to blend along, so position must not matter.
    for (size_t i : {size_t(0), size_t(210), size_t(399)}) {
        EXPECT_EQ(gl[i], 0xff0000ffu) << i;
        EXPECT_EQ(software[i], 0xff0000ffu) << i;
    }
}

// The untextured instances counted through the draw entry point.
int instanced_draws = 0;
int instances_drawn = 0;
decltype(gl_api.glDrawArraysInstanced.get()) real_draw_instanced = nullptr;

void counting_draw_instanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
    ++instanced_draws;
    instances_drawn += instances;
    real_draw_instanced(mode, first, count, instances);
}

struct counted_draws {
    counted_draws() {
        // The real pointer has to be read before the bind, or the counting function would call
        // itself without end.
        real_draw_instanced = gl_api.glDrawArraysInstanced.get();
        gl_api.glDrawArraysInstanced.bind(reinterpret_cast<void*>(&counting_draw_instanced));
        instanced_draws = instances_drawn = 0;
    }
    ~counted_draws() { gl_api.glDrawArraysInstanced.bind(reinterpret_cast<void*>(real_draw_instanced)); }
};

TEST_F(GlRenderContext, TheRectangleAfterAFullBatchFlushesItFirst) {
    std::vector<int> draws_at;
    std::vector<uint32_t> pixels = draw_gl(40, 40, [&](px_render_context& c) {
        // Lives inside the scene, so only draws made there are counted; its destructor binds the
        // real function again when the scene returns.
        counted_draws counting;
        c.begin_rect_batch();
        // 1024 rectangles fill the batch without a draw. The next one finds no room, so those 1024
        // go out as one instanced draw, and it waits alone until end_rect_batch brings the total
        // to 1025.
        for (int i = 0; i < 1024; ++i) c.fill_rect(rect_style(rgba(0, 255, 0, 255)), {0, 0, 10, 10});
        draws_at.push_back(instanced_draws);
        c.fill_rect(rect_style(rgba(255, 0, 0, 255)), {20, 0, 30, 10});
        draws_at.push_back(instanced_draws);
        draws_at.push_back(instances_drawn);
        c.end_rect_batch();
        draws_at.push_back(instances_drawn);
    });
    EXPECT_EQ(draws_at, (std::vector<int>{0, 1, 1024, 1025}));
    EXPECT_EQ(pixels[5 * 40 + 5], 0xff00ff00u);
    EXPECT_EQ(pixels[5 * 40 + 25], 0xffff0000u);
}

TEST_F(GlRenderContext, PlainRectanglesOfABatchDrawBeforeTexturedOnes) {
    std::vector<uint32_t> const white(16, 0xffffffffu);
    uint32_t const slot = textures.create_from_pixels(4, 4, 4, false, white.data());
    std::vector<uint32_t> const pixels = draw_gl(20, 20, [&](px_render_context& c) {
        c.begin_rect_batch();
        c.fill_rect(texture_style(int(slot), 0), {0, 0, 20, 20});
        // Queued after the white texture over the same area, yet white must end on top, since the
        // batch sends its plain rectangles first and doesn't keep call order between the two
        // kinds.
        c.fill_rect(rect_style(rgba(255, 0, 0, 255)), {0, 0, 20, 20});
        c.end_rect_batch();
    });
    EXPECT_EQ(pixels[10 * 20 + 10], 0xffffffffu);
}

TEST_F(GlRenderContext, SaveWithoutBatchesDrawsInnerCallsAtOnce) {
    std::vector<uint32_t> const pixels = draw_gl(20, 20, [&](px_render_context& c) {
        c.begin_rect_batch();
        c.fill_rect(rect_style(rgba(255, 0, 0, 255)), {0, 0, 20, 20});
        c.save(false);
        c.fill_rect(rect_style(rgba(0, 0, 255, 255)), {0, 0, 10, 20});  // drawn now, under the red
        c.restore();
        c.fill_rect(rect_style(rgba(0, 255, 0, 255)), {10, 0, 20, 20});  // queued after the red
        c.end_rect_batch();
    });
    // Blue was filled after red but reached GL first, so red covers it when the batch ends. Green
    // was queued behind red in the same batch and stays on top.
    EXPECT_EQ(pixels[10 * 20 + 5], 0xffff0000u);
    EXPECT_EQ(pixels[10 * 20 + 15], 0xff00ff00u);
}

TEST_F(GlRenderContext, ClipOutsideTheClipDrawsNothingUntilRestore) {
    std::vector<uint32_t> const pixels = draw_gl(20, 20, [&](px_render_context& c) {
        c.save(true);
        c.clip_rect({0, 0, 5, 5});
        c.clip_rect({10, 10, 20, 20});
        // The clips don't meet: the left edge becomes max(0, 10) = 10 and the right one min(5, 20)
        // = 5. The negative width is kept, not clamped to zero, and both fills must draw nothing
        // under it.
        EXPECT_EQ(c.clip().p1.x - c.clip().p0.x, -5);
        c.fill_gradient(rgba(255, 0, 0, 255), rgba(255, 0, 0, 255), {0, 0, 20, 20}, 0, 0, 20, 0);
        c.fill_rect(rect_style(rgba(255, 0, 0, 255)), {0, 0, 20, 20});
        c.restore();
        c.fill_rect(rect_style(rgba(0, 255, 0, 255)), {15, 15, 20, 20});
    });
    EXPECT_EQ(pixels[2 * 20 + 2], 0u);
    EXPECT_EQ(pixels[12 * 20 + 12], 0u);
    EXPECT_EQ(pixels[17 * 20 + 17], 0xff00ff00u);
}

TEST_F(GlRenderContext, TexturesStandUprightAndPickTheirScaleImage) {
    // 1x: red over blue; 2x: green; no 3x image.
    std::vector<uint32_t> one(4 * 4, 0xff0000ffu);
    for (int i = 0; i < 8; ++i) one[size_t(i)] = 0xffff0000u;
    std::vector<uint32_t> const two(8 * 8, 0xff00ff00u);
    uint32_t const slot = textures.create_from_pixels(4, 4, 4, false, one.data());
    texture_loader::variant doubled;
    doubled.width = doubled.height = 8;
    // The stride counts bytes here, 8 pixels of 4 bytes, whereas create_from_pixels above is given
    // the row length in pixels.
    doubled.stride = 32;
    doubled.pixels = std::make_unique<uint32_t[]>(64);
    std::copy(two.begin(), two.end(), doubled.pixels.get());
    textures.retain(slot);  // a finished read releases the use its start took
    textures.install(slot, 1, std::move(doubled), nullptr, nullptr);

    std::vector<uint32_t> const at_one = draw_gl(8, 8, [&](px_render_context& c) {
        c.fill_rect(texture_style(int(slot), 0), {0, 0, 8, 8});
    });
    EXPECT_EQ(at_one[1 * 8 + 4], 0xffff0000u) << "the image's first row is its top";
    EXPECT_EQ(at_one[6 * 8 + 4], 0xff0000ffu);
    for (double scale : {1.5, 2.01, 2.5}) {
        std::vector<uint32_t> const scaled = draw_gl(16, 16, [&](px_render_context& c) {
            c.fill_rect(texture_style(int(slot), 0), {0, 0, 8, 8});
        }, scale);
        EXPECT_EQ(scaled[5 * 16 + 5], 0xff00ff00u) << scale;
        // The index goes in as the wanted image and comes back as the one found: 2 asks for 3x,
        // which doesn't exist, and returns as 1 for 2x.
        int index = 2;
        gl_texture const& texture = loader->texture_for_slot(slot, &index);
        EXPECT_EQ(index, 1) << scale;
        EXPECT_EQ(texture.width, 8) << "the 2x source is the 1x one doubled";
    }
}

TEST_F(GlRenderContext, ReleasedSlotKeepsItsTextureUntilTheNextFrame) {
    std::vector<uint32_t> const red(16, 0xffff0000u);
    uint32_t const slot = textures.create_from_pixels(4, 4, 4, false, red.data());
    test_support::gl_test_target target(8, 8);
    unsigned id = 0;
    {
        gl_render_context c(*data, {0, 0}, {8, 8}, 0, 8, 8, 1);
        c.fill_rect(texture_style(int(slot), 0), {0, 0, 4, 8});
        int index = 0;
        id = loader->texture_for_slot(slot, &index).id;
        // Released between two fills of one frame: the second fill still needs the texture, so the
        // lookup must return the same id until another context is constructed.
        loader->texture_released(slot);
        c.fill_rect(texture_style(int(slot), 0), {4, 0, 8, 8});
        index = 0;
        EXPECT_EQ(loader->texture_for_slot(slot, &index).id, id);
    }
    EXPECT_EQ(target.read()[4 * 8 + 6], 0xffff0000u);
    { gl_render_context next(*data, {0, 0}, {8, 8}, 0, 8, 8, 1); }
    // Comes after the next frame has begun; once the slot is given up here too, the lookup must
    // yield id 0.
    textures.release(slot);
    int index = 0;
    EXPECT_EQ(loader->texture_for_slot(slot, &index).id, 0u);
}

TEST_F(GlRenderContext, ImageLargerThanAnyTextureDrawsNothingAndSaysSoOnce) {
    GLint max_side = 0;
    gl_api.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    std::vector<uint32_t> const wide(size_t(max_side) + 1, 0xffff0000u);
    uint32_t const slot = textures.create_from_pixels(max_side + 1, 1, max_side + 1, false, wide.data());
    test_support::log_lines log;
    std::vector<uint32_t> const pixels = draw_gl(8, 8, [&](px_render_context& c) {
        c.fill_rect(texture_style(int(slot), 0), {0, 0, 8, 8});
        c.fill_rect(texture_style(int(slot), 0), {0, 0, 8, 8});
    });
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), 64);
    EXPECT_EQ(log.containing("larger than the largest texture").size(), 1u);
    // An oversized upload would make GL raise an error, so an empty result shows that the size is
    // caught before GL sees the image.
    EXPECT_TRUE(log.containing("glGetError").empty());
}

TEST_F(GlRenderContext, PolygonBeyondSixteenBitIndicesIsSkippedAndLoggedOnce) {
    // 16-bit indices reach 65,536 vertices: the 40,000 of the fill alone would fit, and the
    // outline is what pushes the polygon over.
    std::vector<vec2> ring;
    for (int i = 0; i < 40000; ++i) {
        double const a = 2 * M_PI * i / 40000;
        ring.push_back({10 + 8 * std::cos(a), 10 + 8 * std::sin(a)});
    }
    test_support::log_lines log;
    std::vector<uint32_t> const pixels = draw_gl(20, 20, [&](px_render_context& c) {
        // Fill and outline ring together need 80,000 vertices.
        for (int i = 0; i < 2; ++i)
            c.fill_polygon(ring.data(), unsigned(ring.size()), rgba(255, 0, 0, 255), rgba(0, 0, 255, 255),
                           corner_sharp, 1, 0);
        // The first 30,000 points run three quarters round the circle of radius 8 about (10, 10),
        // and the closing edge joins (10, 2) to (18, 10). Pixel (15, 4) lies beyond that edge but
        // inside the full circle, so zero there also shows that the two earlier calls left
        // nothing.
        c.fill_polygon(ring.data(), 30000, rgba(255, 0, 0, 255), 0, corner_sharp, 0, 0);
    });
    EXPECT_EQ(log.containing("too large to draw").size(), 1u);
    EXPECT_EQ(pixels[10 * 20 + 12], 0xffff0000u) << "a smaller polygon still draws";
    EXPECT_EQ(pixels[4 * 20 + 15], 0u) << "inside the whole ring, outside the three quarters";
}

TEST_F(GlRenderContext, ASecondWindowSharesNoGlObject) {
    auto second_loader = std::make_shared<gl_render_data_loader>(&textures);
    gl_render_data second(second_loader);
    std::string error;
    ASSERT_TRUE(second.initialize(&error)) << error;
    // Both sets are alive in one context, where a program id belongs to one program at a time, so
    // different ids mean separate objects.
    for (unsigned i = 0; i < gl_program_count; ++i) EXPECT_NE(second_loader->program(i).id(), loader->program(i).id());
    EXPECT_NE(second_loader->strip_buffer, loader->strip_buffer);
    EXPECT_NE(second_loader->rect_instances.buffers[0], loader->rect_instances.buffers[0]);
}

}  // namespace
