/*
 * Lines, curves and polygons are drawn through the GL renderer, then judged by the pixels read
 * back or by the draw calls made. For the calls, logging_draws redirects two entries of the GL
 * table to hooks that record counts in a draw_log and pass the call on. Lines and curves show up
 * as instanced draws, polygon fills and outlines as indexed ones. Untouched pixels read back as 0,
 * which the pixel counts depend on.
 */
#include <gtest/gtest.h>

#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_line_batch.h"
#include "render/opengl/gl_tables.inc"
#include "tests/render/opengl/gl_scene.h"

namespace {

using test_support::rgba;

// Draw calls seen through the GL table: vertex counts of instanced draws
// and index counts of indexed ones.
struct draw_log {
    // Runs in step with instance_counts: the same index in both belongs to the same call.
    std::vector<int> instanced_vertices;
    std::vector<int> instance_counts;
    std::vector<int> indexed_counts;
};
draw_log* active_log = nullptr;
decltype(gl_api.glDrawArraysInstanced.get()) real_instanced = nullptr;
decltype(gl_api.glDrawElements.get()) real_elements = nullptr;

void log_instanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
    active_log->instanced_vertices.push_back(count);
    active_log->instance_counts.push_back(instances);
    real_instanced(mode, first, count, instances);
}

void log_elements(GLenum mode, GLsizei count, GLenum type, void const* offset) {
    active_log->indexed_counts.push_back(count);
    real_elements(mode, count, type, offset);
}

// Saves the real functions, then binds the hooks; the destructor puts them back. It must not be
// nested, since the inner object would save the hooks as the real functions. The log has to
// outlive it.
struct logging_draws {
    explicit logging_draws(draw_log& log) {
        active_log = &log;
        real_instanced = gl_api.glDrawArraysInstanced.get();
        real_elements = gl_api.glDrawElements.get();
        gl_api.glDrawArraysInstanced.bind(reinterpret_cast<void*>(&log_instanced));
        gl_api.glDrawElements.bind(reinterpret_cast<void*>(&log_elements));
    }
    ~logging_draws() {
        gl_api.glDrawArraysInstanced.bind(reinterpret_cast<void*>(real_instanced));
        gl_api.glDrawElements.bind(reinterpret_cast<void*>(real_elements));
        active_log = nullptr;
    }
};

line_style style_of(uint32_t kind, float width, uint8_t antialias = 0) {
    line_style s;
    s.colour = rgba(0, 0, 0, 255);
    s.width = width;
    s.kind = kind;
    s.antialias = antialias;
    s.dash[0] = 2;
    s.dash[1] = 1;
    return s;
}

class GlLines : public test_support::gl_scene_test {};

// Counts every pixel that is not 0, so a faintly covered row counts as much as a full one.
int lit_rows_in_column(std::vector<uint32_t> const& pixels, int width, int height, int x) {
    int rows = 0;
    for (int y = 0; y < height; ++y) rows += pixels[size_t(y) * width + x] != 0;
    return rows;
}

TEST_F(GlLines, WidthsRoundToWholePixelsAtTheScale) {
    // The width is multiplied by the scale before rounding: 1.4 at 2 is 2.8 and gives 3 rows,
    // where rounding first would give 2. A width of 0.2 rounds to 0 and nothing appears.
    struct {
        float width;
        double scale;
        int rows;
    } const cases[] = {{1.4f, 2, 3}, {0.2f, 1, 0}, {1, 1, 1}, {2.6f, 1, 3}};
    for (auto const& c : cases) {
        std::vector<uint32_t> const pixels = draw_gl(40, 40, [&](px_render_context& ctx) {
            ctx.draw_line(style_of(line_solid, c.width), 2, 10, 18, 10);
        }, c.scale);
        // Column 15 is crossed by the line at both scales: it spans 2 to 18 at scale 1 and 4 to 36
        // at scale 2.
        EXPECT_EQ(lit_rows_in_column(pixels, 40, 40, 15), c.rows) << c.width << " at " << c.scale;
    }
}

TEST_F(GlLines, ZeroLengthLineDrawsNothing) {
    draw_log log;
    std::vector<uint32_t> const pixels = draw_gl(20, 20, [&](px_render_context& ctx) {
        logging_draws logging(log);
        ctx.draw_line(style_of(line_solid, 4), 10, 10, 10, 10);
    });
    EXPECT_TRUE(log.instance_counts.empty());
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), 400);
}

TEST_F(GlLines, AFullKindFlushesOnlyItself) {
    draw_log log;
    draw_gl(40, 40, [&](px_render_context& ctx) {
        logging_draws logging(log);
        ctx.begin_line_batch();
        // Queued first so that it would show in the log if filling up the solid kind also flushed
        // the stippled one.
        ctx.draw_line(style_of(line_stippled, 1), 0, 5, 30, 5);
        for (int i = 0; i < 1025; ++i) ctx.draw_line(style_of(line_solid, 1), 0, 10, 30, 10);
        // A kind holds 1024 lines, so 1025 force one flush before the batch ends. The stippled
        // line and the last solid one stay queued until end_line_batch, which adds two calls of
        // one instance each.
        EXPECT_EQ(log.instance_counts, std::vector<int>{1024});
        ctx.end_line_batch();
    });
    EXPECT_EQ(log.instance_counts, (std::vector<int>{1024, 1, 1}));
}

TEST_F(GlLines, CurvesUseTenSegmentsPerUnitOfScaleUpTo128) {
    struct {
        double scale;
        int segments;
    } const cases[] = {{1, 10}, {2, 20}, {12.5, 125}, {13, 128}};
    // A curve is a strip with two vertices at each segment boundary, hence 2 * segments + 2: scale
    // 1 gives 22 vertices. At 13 the product 130 is cut to 128, giving 258.
    for (auto const& c : cases) {
        draw_log log;
        draw_gl(16, 16, [&](px_render_context& ctx) {
            logging_draws logging(log);
            ctx.draw_bezier_line(style_of(line_solid, 1), 0, 0, 2, 0, 4, 4, 6, 6);
        }, c.scale);
        EXPECT_EQ(log.instanced_vertices, std::vector<int>{2 * c.segments + 2}) << c.scale;
    }
}

TEST_F(GlLines, SquiggleKindGivenToACurveDrawsAPlainCurve) {
    auto curve_of = [&](uint32_t kind) {
        return draw_gl(60, 40, [&](px_render_context& ctx) {
            ctx.draw_bezier_line(style_of(kind, 3), 5, 30, 20, 0, 40, 40, 55, 10);
        });
    };
    std::vector<uint32_t> const plain = curve_of(line_solid);
    // Rules out an empty drawing, which would make the comparison below meaningless.
    EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](uint32_t p) { return p != 0; }), 60);
    EXPECT_EQ(curve_of(line_squiggle), plain);
}

TEST_F(GlLines, OutlineOnlyWhenItDiffersFromAnOpaqueFill) {
    vec2 const square[] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
    // The fill is one indexed draw and the outline a second. The outline is left out when its
    // colour equals an opaque fill, where it could not be seen, or when its width is 0. With equal
    // but translucent colours it is still drawn, as the overlap changes the result.
    struct {
        uint32_t fill;
        uint32_t stroke;
        float width;
        size_t draws;
    } const cases[] = {
        {rgba(255, 0, 0, 255), rgba(255, 0, 0, 255), 2, 1},
        {rgba(255, 0, 0, 128), rgba(255, 0, 0, 128), 2, 2},
        {rgba(255, 0, 0, 255), rgba(0, 0, 255, 255), 2, 2},
        {rgba(255, 0, 0, 255), rgba(0, 0, 255, 255), 0, 1},
    };
    for (auto const& c : cases) {
        draw_log log;
        draw_gl(20, 20, [&](px_render_context& ctx) {
            logging_draws logging(log);
            ctx.fill_polygon(square, 4, c.fill, c.stroke, corner_sharp, c.width, 0);
        });
        EXPECT_EQ(log.indexed_counts.size(), c.draws) << std::hex << c.fill << ' ' << c.stroke;
    }
}

// Each corner of a square becomes k + 2 points: triangles over 4 (k + 2)
// points number 4 (k + 2) - 2.
TEST_F(GlLines, RoundedCornersGetMorePointsAtHigherScales) {
    vec2 const square[] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
    for (double scale : {1.0, 2.0}) {
        draw_log log;
        draw_gl(40, 40, [&](px_render_context& ctx) {
            logging_draws logging(log);
            ctx.fill_polygon(square, 4, rgba(0, 0, 0, 255), 0, corner_rounded, 0, 4);
        }, scale);
        // The points per corner grow with the scale: 3 at scale 1 make 12 points, 10 triangles and
        // 30 indices; 4 at scale 2 make 16 points and 42 indices.
        int const points = 4 * int(scale + 2);
        EXPECT_EQ(log.indexed_counts, std::vector<int>{3 * (points - 2)}) << scale;
    }
}

TEST_F(GlLines, DegeneratePolygonsDrawNothing) {
    vec2 const two[] = {{2, 2}, {18, 2}};
    // Three points on one line enclose no area, so even a valid point count must leave all 400
    // pixels untouched.
    vec2 const flat[] = {{2, 2}, {10, 2}, {18, 2}};
    draw_log log;
    std::vector<uint32_t> const pixels = draw_gl(20, 20, [&](px_render_context& ctx) {
        logging_draws logging(log);
        ctx.fill_polygon(two, 2, rgba(0, 0, 0, 255), 0, corner_rounded, 0, 4);
        ctx.fill_polygon(two, 2, rgba(0, 0, 0, 255), 0, corner_cut, 0, 4);
        ctx.fill_polygon(flat, 3, rgba(0, 0, 0, 255), 0, corner_sharp, 0, 0);
    });
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), 400);
}

// Outlines run inside a polygon listed clockwise on screen, in either
// listing the band is drawn.
TEST_F(GlLines, OutlineBandIsDrawnForEitherWinding) {
    vec2 const clockwise[] = {{4, 4}, {36, 4}, {36, 36}, {4, 36}};
    vec2 const anticlockwise[] = {{4, 4}, {4, 36}, {36, 36}, {36, 4}};
    for (vec2 const* points : {clockwise, anticlockwise}) {
        std::vector<uint32_t> const pixels = draw_gl(40, 40, [&](px_render_context& ctx) {
            ctx.fill_polygon(points, 4, rgba(255, 0, 0, 255), rgba(0, 0, 255, 255), corner_sharp, 3, 0);
        });
        // The centre must keep the fill colour for both listings, so the band may not spread
        // across the polygon.
        EXPECT_EQ(pixels[20 * 40 + 20], 0xffff0000u);
        // The left edge is at x = 4 and the band is 3 wide, so it covers column 5 if it runs
        // inside and column 2 if outside. Exactly one of them must be blue; which one may depend
        // on the winding.
        bool const inside = pixels[20 * 40 + 5] == 0xff0000ffu;
        bool const outside = pixels[20 * 40 + 2] == 0xff0000ffu;
        EXPECT_TRUE(inside != outside) << (points == clockwise ? "clockwise" : "anticlockwise");
    }
}

// Rounded or cut corners of radius 0 stay sharp, so the outline is the one
// of sharp corners rather than a band collapsed onto repeated points.
TEST_F(GlLines, CornersOfRadiusZeroStaySharpAndKeepTheirOutline) {
    vec2 const square[] = {{4, 4}, {36, 4}, {36, 36}, {4, 36}};
    auto drawn = [&](uint32_t corners) {
        return draw_gl(40, 40, [&](px_render_context& ctx) {
            ctx.fill_rect(rect_style(rgba(255, 255, 255, 255)), {0, 0, 40, 40});
            // The fill is fully transparent, so over the white rectangle only the outline can
            // change a pixel.
            ctx.fill_polygon(square, 4, 0, rgba(0, 0, 255, 255), corners, 1, 0);
        });
    };
    std::vector<uint32_t> const sharp = drawn(corner_sharp);
    // Confirms that the sharp version really has an outline on the left edge, before the other two
    // are compared with it.
    EXPECT_EQ(sharp[20 * 40 + 4], 0xff0000ffu);
    EXPECT_EQ(drawn(corner_rounded), sharp);
    EXPECT_EQ(drawn(corner_cut), sharp);
}

}  // namespace
