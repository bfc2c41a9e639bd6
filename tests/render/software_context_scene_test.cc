/*
 * Draws one scene twice, through skia_render_context and through a Python script run as a separate
 * process, and compares the two pixel by pixel, allowing 2 per channel. draw_scene and
 * pycairo_scene are a matched pair, as are texture_pixels and the loop that builds t in the
 * script: a change to one needs the same change in the other. Where python3, pycairo or numpy is
 * absent the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/skia_render_context.h"
#include "render/texture_loader.h"
#include "tests/support/oracle.h"

// A 400 x 300 scene drawn by the software context, and the same primitives
// drawn by pycairo straight from their geometry: rectangles, rings, arcs,
// explicit polygons and patterns, none of it through our code.

namespace {

int const width = 400, height = 300;

// An 8 x 8 texture with alpha: a diagonal ramp, premultiplied.
std::vector<uint32_t> texture_pixels() {
    std::vector<uint32_t> pixels(64);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The last column is half transparent. Its red is 224, stored as 224 * 128 / 255 = 112
            // after truncation; the script divides with // to truncate alike.
            uint32_t a = x == 7 ? 128 : 255, r = 32 * x, g = 32 * y, b = 200;
            pixels[y * 8 + x] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
        }
    }
    return pixels;
}

// Packed colour from bytes, red low.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

void draw_scene(px_render_context& c, texture_loader& loader, uint32_t slot) {
    c.fill_rect(rect_style(rgba(255, 255, 255, 255)), {0, 0, 400, 300});
    c.fill_rect(rect_style(rgba(200, 0, 0, 255)), {10, 10, 60, 40});
    c.fill_rect(rect_style(rgba(0, 0, 255, 128)), {40, 20, 100, 60});
    c.save(false);
    c.clip_rect({120.4, 10, 180, 49.5});  // rounds out to 120..180, 10..50
    c.fill_rect(rect_style(rgba(0, 160, 0, 100)), {100, 0, 200, 70});
    c.restore();

    border_style ring;
    // Half-transparent, so a corner painted by two sides would come out darker than the ring the
    // script paints once.
    for (int s = 0; s < 4; ++s) ring.widths[s] = 1, ring.colours[s] = 0x80000000u;
    c.draw_bordered_rect(0, ring, {200, 10, 260, 50}, 0, 0, 0, 0);

    border_style top_heavy;
    // Border colours are ARGB words, which the script reads with argb(): red 0x20, green 0x40,
    // blue 0x60. rgba() puts red low instead.
    for (int s = 0; s < 4; ++s) top_heavy.widths[s] = 1, top_heavy.colours[s] = 0xff204060u;
    // Side 0 is the top: the script's inner box starts 2 below the outer one and is 1 in from the
    // other sides.
    top_heavy.widths[0] = 2;
    c.draw_bordered_rect(0, top_heavy, {280, 10, 340, 50}, 0, 0, 0, 0);

    border_style round;
    // The 2-wide border lies inside the box, so the script strokes a path inset by 1, 11..89 by
    // 71..129, with radius 8 - 1 = 7.
    for (int s = 0; s < 4; ++s) round.widths[s] = 2, round.colours[s] = 0xff008080u;
    c.draw_bordered_rect(rgba(250, 220, 120, 255), round, {10, 70, 90, 130}, 8, 8, 8, 8);

    line_style dashed;
    dashed.colour = rgba(0, 0, 0, 255);
    dashed.width = 2;
    dashed.antialias = 1;
    dashed.kind = line_stippled;
    // Dash lengths count in line widths: 3 and 2 at width 2 are the script's 6 on, 4 off. Its
    // phase of 81 is 1 into that pattern of 10, so the first dash is 5 long, x 100 to 105.
    dashed.dash[0] = 3, dashed.dash[1] = 2;
    c.draw_line(dashed, 100, 81, 200, 81);

    line_style squiggle;
    squiggle.colour = rgba(255, 0, 0, 255);
    // Width 3 steps 2 across between y 99 and 101, one pixel per column: (100, 99), (101, 100),
    // (102, 101), (103, 100) and so on. The script writes these pixels itself, after Cairo has
    // finished.
    squiggle.width = 3;
    squiggle.kind = line_squiggle;
    c.draw_line(squiggle, 100, 100, 180, 100);

    line_style curve;
    curve.colour = rgba(0, 0, 120, 255);
    // The script sets no width here and relies on the 2 left by the dashed line, so a new width
    // needs its own set_line_width there.
    curve.width = 2;
    c.draw_bezier_line(curve, 210, 80, 240, 60, 260, 120, 290, 90);

    vec2 square[] = {{300, 70}, {340, 70}, {380, 70}, {380, 130}, {300, 130}};  // clockwise, a vertex mid-edge
    // The 4-wide border lies wholly inside the outline, leaving the fill 304..376 by 74..126; the
    // vertex at (340, 70) must add nothing to the straight edge.
    c.fill_polygon(square, 5, rgba(100, 200, 100, 255), rgba(0, 60, 0, 255), corner_sharp, 4, 0);
    vec2 cut[] = {{100, 140}, {160, 140}, {160, 190}, {100, 190}};
    // The outline is inset by half the width before 10 is cut off: corner (100, 140) moves to
    // (101, 141) and becomes (111, 141) and (101, 151).
    c.fill_polygon(cut, 4, rgba(60, 60, 200, 255), rgba(60, 60, 200, 255), corner_cut, 2, 10);

    rect_style stretched = texture_style(static_cast<int>(slot), 0);
    c.fill_rect(stretched, {10, 150, 74, 214});
    // A mode of 1 repeats the texture at its own size, 6.25 times across and 5 down, where 0
    // stretches it over the rectangle.
    rect_style tiled = texture_style(static_cast<int>(slot), 1);
    c.fill_rect(tiled, {180, 150, 230, 190});
    rect_style white_tint = texture_style(rgba(255, 255, 255, 255), static_cast<int>(slot), 0);
    c.fill_rect(white_tint, {240, 150, 256, 166});
    // Each channel is multiplied by the tint's and divided by 255: a green of 224 becomes 112, and
    // blue becomes 0.
    rect_style tinted = texture_style(rgba(255, 128, 0, 255), static_cast<int>(slot), 0);
    c.fill_rect(tinted, {260, 150, 276, 166});
    rect_style half = texture_style(rgba(255, 255, 255, 128), static_cast<int>(slot), 0);
    c.fill_rect(half, {280, 150, 296, 166});
    (void)loader;

    c.fill_horizontal_gradient(rgba(255, 0, 0, 255), rgba(0, 0, 255, 255), {200, 220, 300, 260});
}

// Writes 400 * 300 little-endian words to standard output, rows from the top, with the surface's
// stride trimmed off so that the test can index them by y * width + x.
char const* const pycairo_scene = R"(
import cairo, sys
import numpy as np
W, H = 400, 300
s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
c = cairo.Context(s)
def col(r, g, b, a=255): c.set_source_rgba(r / 255, g / 255, b / 255, a / 255)
def argb(w): col(w >> 16 & 255, w >> 8 & 255, w & 255, w >> 24)
def box(x0, y0, x1, y1): c.rectangle(x0, y0, x1 - x0, y1 - y0)
col(255, 255, 255); box(0, 0, 400, 300); c.fill()
col(200, 0, 0); box(10, 10, 60, 40); c.fill()
col(0, 0, 255, 128); box(40, 20, 100, 60); c.fill()
c.save(); box(120, 10, 180, 50); c.clip(); col(0, 160, 0, 100); box(100, 0, 200, 70); c.fill(); c.restore()
# rings: the outer rectangle less the inner, painted once
c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
argb(0x80000000); box(200, 10, 260, 50); box(201, 11, 259, 49); c.fill()
argb(0xff204060); box(280, 10, 340, 50); box(281, 12, 339, 49); c.fill()
c.set_fill_rule(cairo.FILL_RULE_WINDING)
def rounded(x0, y0, x1, y1, r):
    c.new_sub_path()
    c.arc(x1 - r, y0 + r, r, -1.5708, 0); c.arc(x1 - r, y1 - r, r, 0, 1.5708)
    c.arc(x0 + r, y1 - r, r, 1.5708, 3.14159); c.arc(x0 + r, y0 + r, r, 3.14159, 4.71239); c.close_path()
import math
def rounded(x0, y0, x1, y1, r):
    c.new_sub_path()
    c.arc(x1 - r, y0 + r, r, -math.pi / 2, 0); c.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    c.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi); c.arc(x0 + r, y0 + r, r, math.pi, 1.5 * math.pi); c.close_path()
col(250, 220, 120); rounded(10, 70, 90, 130, 8); c.fill()
argb(0xff008080); c.set_line_width(2); rounded(11, 71, 89, 129, 7); c.stroke()
col(0, 0, 0); c.set_line_width(2); c.set_dash([6, 4], 81); c.move_to(100, 81); c.line_to(200, 81); c.stroke(); c.set_dash([])
col(0, 0, 120); c.move_to(210, 80); c.curve_to(240, 60, 260, 120, 290, 90); c.stroke()
# the polygon: a 4-pixel band inside the outline, the fill within
col(0, 60, 0); box(300, 70, 380, 130); c.fill()
col(100, 200, 100); box(304, 74, 376, 126); c.fill()
# cut corners: the outline inset by 1, each corner cut 10 along both edges,
# stroked 2 wide over its own fill
col(60, 60, 200)
pts = [(111, 141), (149, 141), (159, 151), (159, 179), (149, 189), (111, 189), (101, 179), (101, 151)]
c.move_to(*pts[0])
for p in pts[1:]: c.line_to(*p)
c.close_path(); c.set_line_width(2); c.fill_preserve(); c.stroke()
# the texture, premultiplied bytes as cairo keeps them
t = np.zeros((8, 8), dtype=np.uint32)
for y in range(8):
    for x in range(8):
        a = 128 if x == 7 else 255; r, g, b = 32 * x, 32 * y, 200
        t[y, x] = a << 24 | (r * a // 255) << 16 | (g * a // 255) << 8 | (b * a // 255)
def image(pixels):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, 8, 8)
    buf = np.ndarray((8, surf.get_stride() // 4), dtype=np.uint32, buffer=surf.get_data())
    buf[:, :8] = pixels; surf.mark_dirty(); return surf
def draw(surf, x0, y0, size, alpha=1.0, repeat=False, w=None, h=None):
    p = cairo.SurfacePattern(surf); p.set_filter(cairo.FILTER_BILINEAR)
    m = cairo.Matrix()
    if repeat:
        p.set_extend(cairo.EXTEND_REPEAT); m.translate(-x0, -y0)
    else:
        p.set_extend(cairo.EXTEND_PAD); m.scale(8 / size, 8 / size); m.translate(-x0, -y0)
    p.set_matrix(m)
    c.save(); box(x0, y0, x0 + (w or size), y0 + (h or size)); c.clip(); c.set_source(p); c.paint_with_alpha(alpha); c.restore()
plain = image(t)
draw(plain, 10, 150, 64)
draw(plain, 180, 150, 8, repeat=True, w=50, h=40)
draw(plain, 240, 150, 16)
ch = lambda v, shift, f: ((v >> shift & 255) * f // 255) << shift
tinted = (t & 0xff000000) | ch(t, 16, 255) | ch(t, 8, 128) | ch(t, 0, 0)
draw(image(tinted), 260, 150, 16)
draw(plain, 280, 150, 16, alpha=128 / 255)
g = cairo.LinearGradient(200, 220, 300, 220); g.add_color_stop_rgba(0, 1, 0, 0, 1); g.add_color_stop_rgba(1, 0, 0, 1, 1)
c.save(); box(200, 220, 300, 260); c.clip(); c.set_source(g); c.paint(); c.restore()
s.flush()
out = np.ndarray((H, s.get_stride() // 4), dtype=np.uint32, buffer=s.get_data())[:, :W].copy()
# the squiggle from its rule: step 2, height 1, 40 points from x 100 to 178
ys = [99 if i % 2 == 0 else 101 for i in range(40)]
for i in range(39):
    x, y, y2 = 100 + 2 * i, ys[i], ys[i + 1]
    for k in range(2): out[y + (k if y2 > y else -k), x + k] = 0xffff0000
sys.stdout.buffer.write(out.astype('<u4').tobytes())
)";

// Leaves four pixels out of the comparison: x 280 and x 339 on rows 10 and 11.
bool near_mitre(int x, int y) {
    // The two top corners of the 2-pixel top border, where its two runs meet
    // on a diagonal and each covers part of the pixels.
    return y >= 10 && y < 12 && ((x >= 280 && x < 281) || (x >= 339 && x < 340));
}

TEST(software_context, scene_matches_pycairo) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    if (test_support::run_command({"python3", "-c", "import cairo, numpy"}).exit_status != 0)
        GTEST_SKIP() << "pycairo or numpy is missing";
    texture_loader loader;
    set_process_texture_loader(&loader);
    std::vector<uint32_t> tex = texture_pixels();
    uint32_t slot = loader.create_from_pixels(8, 8, 8, true, tex.data());
    std::vector<uint32_t> pixels(width * height, 0);
    {
        skia_render_context c(&loader, {pixels.data(), width, height, width}, {{0, 0}, {width, height}}, 0, 1);
        draw_scene(c, loader, slot);
    }
    // The process-wide pointer must be cleared while loader still exists, and before the ASSERT
    // below can leave the test early.
    set_process_texture_loader(nullptr);
    std::string want = test_support::run_python(pycairo_scene);
    // Also stops here if the script failed and wrote too little, since the loop reads 480000 bytes
    // from want.
    ASSERT_EQ(want.size(), pixels.size() * 4);
    int differing = 0, worst = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t got = pixels[y * width + x], expected;
            std::memcpy(&expected, want.data() + 4 * (y * width + x), 4);
            if (near_mitre(x, y)) continue;
            int d = 0;
            for (int shift = 0; shift < 32; shift += 8)
                d = std::max(d, std::abs(int(got >> shift & 255) - int(expected >> shift & 255)));
            worst = std::max(worst, d);
            // Past 20 the increment still runs, so differing counts each bad pixel while the log
            // stays short.
            if (d > 2 && differing++ < 20)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << got << " vs " << expected;
        }
    }
    EXPECT_EQ(differing, 0) << "worst channel difference " << worst;
}

}  // namespace
