/*
 * Draws one paint pass into a pixel buffer, partly by writing pixels itself and partly through a
 * raster canvas over the same target. Calls map their logical coordinates with the current scale
 * and translation, then cut the result to clip_rectangle. Opaque and plain fills, squiggles and
 * glyphs go straight to the pixels and have to be clipped by hand, while paths, textures and
 * gradients rely on the canvas's own clip. The two clips must agree between calls, so code that
 * narrows the canvas clip for one shape puts clip_rectangle back afterwards. save and restore keep
 * the transform and the clip together.
 */
#include "render/skia_render_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "render/font_entry.h"
#include "render/geometry_ops.h"
#include "render/glyph_run.h"
#include "render/pixel_blocks.h"
#include "render/texture_loader.h"
#include "render/ui_scale.h"

namespace {

// Packed colours carry red in the low byte, the canvas takes ARGB words.
uint32_t to_argb(uint32_t packed) { return (packed & 0xff00ff00u) | (packed >> 16 & 0xff) | (packed & 0xff) << 16; }

bool is_opaque(uint32_t colour) { return colour >> 24 == 255; }

// Written as negated comparisons so that a NaN edge also counts as empty.
bool is_empty(rect const& r) { return !(r.x1 > r.x0) || !(r.y1 > r.y0); }

// Casting a double outside the int32_t range is undefined, so the ends are pinned first. NaN fails
// the first comparison and becomes the minimum; other values are cut towards zero, so 2.9 gives 2
// and -2.9 gives -2.
int32_t saturate(double v) {
    if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// Left and top: whole numbers stay, others round(v - 2^-52) with halves
// away from zero (so 0.5 and 1.5 go down, 2.5 up); right and bottom round.
double snap_low(double v) { return v == std::floor(v) ? v : std::round(v - 0x1p-52); }

// Equal to its input just when all four edges are whole numbers, which is how fill_rect uses it.
rect snap_rect(rect const& r) { return {snap_low(r.x0), snap_low(r.y0), std::round(r.x1), std::round(r.y1)}; }

// Far inside the range of Cairo's 24.8 fixed point.
bool fits_fixed_point(rect const& r) {
    // Multiplied by 256 this is 2^30, so a coordinate below it still fits a signed 32-bit word
    // with room to spare.
    double const limit = 0x1p22;
    return std::fabs(r.x0) < limit && std::fabs(r.y0) < limit && std::fabs(r.x1) < limit && std::fabs(r.y1) < limit;
}

// Where Cairo's fill without antialiasing puts an edge of a rectangle: the
// coordinate rounded to its fixed point (halves to even), then the first
// pixel whose centre lies beyond it.
int32_t unantialiased_edge(double v) { return static_cast<int32_t>(std::floor((std::nearbyint(v * 256) + 127) / 256)); }

// An ARGB colour premultiplied as Cairo keeps a source colour: each
// channel times the alpha in 16 bits, then its high byte.
uint32_t premultiplied_as_cairo(uint32_t argb) {
    double const alpha = (argb >> 24) / 255.0;
    // The small subtraction keeps 1.0 at 65535, whose high byte is 255; a full 65536 would give
    // 256 and spill into the next channel. For example 0x80FFFFFF has alpha 128/255, which gives
    // 32896 and then 128, so the result is 0x80808080.
    auto channel = [](double v) { return static_cast<uint32_t>(v * (65536.0 - 1e-5)) >> 8; };
    uint32_t out = channel(alpha) << 24;
    for (int shift = 0; shift < 24; shift += 8) out |= channel((argb >> shift & 0xff) / 255.0 * alpha) << shift;
    return out;
}

// Rectangles that don't overlap give an inverted result (p1 before p0), so callers that go on to
// touch pixels have to test for it.
int_rect intersect(int_rect const& a, int_rect const& b) {
    return {{std::max(a.p0.x, b.p0.x), std::max(a.p0.y, b.p0.y)}, {std::min(a.p1.x, b.p1.x), std::min(a.p1.y, b.p1.y)}};
}

rect to_rect(int_rect const& r) { return {double(r.p0.x), double(r.p0.y), double(r.p1.x), double(r.p1.y)}; }

}  // namespace

// The scale starts at the device scale, so logical units are already mapped to device pixels
// before the first call to scale.
skia_render_context::skia_render_context(texture_loader* loader, pixel_buffer const& target, int_rect clip,
                                         int subpixel_order, double device_scale)
    : loader(loader),
      target(target),
      canvas(std::make_unique<raster_canvas>(target)),
      sx(device_scale),
      sy(device_scale),
      clip_rectangle(clip),
      screen_subpixel_order(subpixel_order),
      scale_of_device(device_scale) {
    canvas->replace_clip(clip_rectangle);
}

// Maps two opposite corners only. Under a negative scale the edges come out swapped, and the
// is_empty tests of the callers then drop the rectangle.
rect skia_render_context::map(rect const& r) const {
    vec2 a = map(r.x0, r.y0), b = map(r.x1, r.y1);
    return {a.x, a.y, b.x, b.y};
}

void skia_render_context::fill_device_pixels(int_rect area, uint32_t argb) {
    // The clip may reach past the buffer, so the area is cut to the target as well; the write
    // below works on raw memory.
    area = intersect(intersect(area, clip_rectangle), int_rect{{0, 0}, {target.width, target.height}});
    if (area.p1.x <= area.p0.x || area.p1.y <= area.p0.y) return;
    fill_pixels(target.pixels, target.stride, area.p0.x, area.p0.y, area.p1.x - area.p0.x, area.p1.y - area.p0.y,
                argb);
}

void skia_render_context::blend_device_pixels(int_rect area, uint32_t premultiplied) {
    area = intersect(intersect(area, clip_rectangle), int_rect{{0, 0}, {target.width, target.height}});
    // A premultiplied colour of 0 adds nothing and hides nothing, so blending it would leave the
    // pixels as they are.
    if (area.p1.x <= area.p0.x || area.p1.y <= area.p0.y || premultiplied == 0) return;
    // One row of the colour, read again for every row.
    std::vector<uint32_t> const row(static_cast<size_t>(area.p1.x - area.p0.x), premultiplied);
    blend_pixels_as_cairo(target.pixels, target.stride, area.p0.x, area.p0.y, row.data(), 0, 0, 0,
                          area.p1.x - area.p0.x, area.p1.y - area.p0.y);
}

void skia_render_context::fill_rect(rect_style const& style, rect logical) {
    rect r = map(logical);
    if (is_empty(r)) return;
    if (style.texture != 0) return fill_texture(style, r);
    // Whole-pixel edges and an opaque colour need neither rounding nor blending, so the pixels are
    // simply overwritten.
    if (is_opaque(style.colour) && snap_rect(r) == r) {
        fill_device_pixels({{saturate(r.x0), saturate(r.y0)}, {saturate(r.x1), saturate(r.y1)}}, to_argb(style.colour));
        return;
    }
    // A fill without antialiasing covers whole pixels, so it needs no trip
    // through Cairo.
    if (fits_fixed_point(r)) {
        // The right and bottom edges are exclusive. From 10.5 to 20.5 the edges become 10 and 20,
        // so pixels 10 to 19 are filled; from 10.1 to 10.4 both become 10 and nothing is drawn, as
        // no pixel centre lies inside.
        int_rect const area{{unantialiased_edge(r.x0), unantialiased_edge(r.y0)},
                            {unantialiased_edge(r.x1), unantialiased_edge(r.y1)}};
        if (is_opaque(style.colour))
            fill_device_pixels(area, to_argb(style.colour));
        else
            blend_device_pixels(area, premultiplied_as_cairo(to_argb(style.colour)));
        return;
    }
    // Coordinates this large don't fit the fixed point, so the rectangle is first cut to the clip,
    // which brings them back to the size of the visible area.
    rect visible = ::intersect(r, to_rect(clip_rectangle));
    if (is_empty(visible)) return;
    raster_paint paint;
    paint.argb = to_argb(style.colour);
    paint.antialias = false;
    canvas->draw_rect(visible, paint);
}

void skia_render_context::fill_texture(rect_style const& style, rect const& r) {
    if (!loader) return;
    double e = sx * ui_scale();
    // Variants 0, 1 and 2 are the 1x, 2x and 3x images. A scale of 1.5 picks the 2x image and 2.5
    // the 3x one; the margin of 0.01 keeps a scale barely above a whole number on the smaller
    // image. The loop below steps down to the next variant that has an image.
    int variant = e > 2.01 ? 2 : e > 1.01 ? 1 : 0;
    while (variant > 0 && !loader->image(style.texture, variant)) --variant;
    raster_image const* image = &loader->image(style.texture, variant);
    if (!*image) return;
    rect source = style.source;
    double factor = variant + 1;
    // The source is given in 1x pixels, so it grows with the variant: (0, 0, 16, 16) becomes (0,
    // 0, 32, 32) in the 2x image.
    source = {source.x0 * factor, source.y0 * factor, source.x1 * factor, source.y1 * factor};
    // Alpha is forced to opaque in the tint because it is the image's opacity and is applied at
    // drawing time; passing it on here would mix the two.
    uint32_t tint = style.colour;
    if ((tint & 0xff) < 255 || (tint >> 8 & 0xff) < 255 || (tint >> 16 & 0xff) < 255)
        image = &loader->tinted_image(style.texture, variant, tint | 0xff000000u);
    double alpha = (tint >> 24) / 255.0;
    if (style.flags != 0)
        canvas->fill_rect_tiled(*image, source, r, alpha);
    else
        canvas->draw_image_rect(*image, source, r, alpha);
}

void skia_render_context::draw_bordered_rect(uint32_t fill, border_style& borders, rect logical, float radius_tl,
                                             float radius_tr, float radius_br, float radius_bl) {
    rect r = map(logical);
    if (is_empty(r)) return;
    // Radii follow the horizontal scale on both axes, so corners stay circular even when sx and sy
    // differ.
    double radii[4] = {radius_tl * sx, radius_tr * sx, radius_br * sx, radius_bl * sx};
    bool rounded = radii[0] != 0 || radii[1] != 0 || radii[2] != 0 || radii[3] != 0;
    // Writes device widths back into the caller's record, and everything below relies on them. A
    // record passed twice is scaled twice: at scale 2 a width of 1 becomes 2, then 4. An empty
    // rectangle returns earlier and leaves the widths alone.
    for (float& width : borders.widths) width = static_cast<float>(width * sx);
    // The fill covers the whole rectangle and goes first, so a translucent border shows the fill
    // beneath it. The fill is a packed colour and needs to_argb, whereas the side colours are ARGB
    // words already.
    if (fill >> 24 != 0) {
        raster_path path;
        if (rounded)
            path.add_rounded_rect(r, radii);
        else
            path.add_rect(r);
        raster_paint paint;
        paint.argb = to_argb(fill);
        canvas->draw_path(path, paint);
    }
    if (!borders.has_visible_border()) return;
    bool uniform = borders.is_uniform();
    // Holds the last visible side's colour. It is read only when the border is uniform, where the
    // visible sides have the same one.
    uint32_t shared_colour = 0;
    for (int side = 0; side < 4; ++side)
        if (borders.side_visible(side)) shared_colour = borders.colours[side];
    // Square borders one device pixel wide are drawn as lines through pixel centres: at y0 + 0.5 a
    // stroke of width 1 covers exactly one pixel row when y0 is whole.
    if (uniform && borders.widths[0] == 1 && !rounded) {
        raster_paint paint;
        paint.argb = shared_colour;
        paint.style = raster_style::stroke;
        paint.stroke_width = 1;
        bool top = borders.side_visible(0), right = borders.side_visible(1);
        bool bottom = borders.side_visible(2), left = borders.side_visible(3);
        // Each side leaves out the corner pixel that its neighbour draws, so a translucent colour
        // isn't laid down twice. With all four sides on (10, 10, 20, 20) the top spans x 11 to 20,
        // the right y 11 to 20, the bottom x 19 to 10 and the left y 19 to 10.
        if (top) canvas->draw_line({left ? r.x0 + 1 : r.x0, r.y0 + 0.5}, {r.x1, r.y0 + 0.5}, paint);
        if (right) canvas->draw_line({r.x1 - 0.5, top ? r.y0 + 1 : r.y0}, {r.x1 - 0.5, r.y1}, paint);
        if (bottom) canvas->draw_line({right ? r.x1 - 1 : r.x1, r.y1 - 0.5}, {r.x0, r.y1 - 0.5}, paint);
        if (left) canvas->draw_line({r.x0 + 0.5, bottom ? r.y1 - 1 : r.y1}, {r.x0 + 0.5, r.y0}, paint);
        return;
    }
    draw_border_runs(borders, r, rounded ? radii : nullptr);
}

namespace {

// The values index the arrays of border_style and run clockwise, so (s + 1) & 3 is the next side.
enum side { top_side, right_side, bottom_side, left_side };

// The rectangle inset by w/2, rounded by the radii less w/2, with an inset
// that collapsed to a line pushed apart by (a, b).
raster_path border_stroke_path(rect const& r, double w, double const* radii, double a, double b) {
    // A stroke is centred on its path, so moving the path in by half the width keeps the stroke
    // inside the edge. For an edge at 0 and width 2 the path runs at 1 and the stroke covers 0 to
    // 2.
    rect inset{r.x0 + w / 2, r.y0 + w / 2, r.x1 - w / 2, r.y1 - w / 2};
    // Happens when the rectangle is exactly as wide as the stroke. The sign picks which edge moves
    // so that x0 stays below x1: at 5 and 5, a = 1 gives 5 and 6, a = -1 gives 4 and 5, and 0
    // leaves the line as it is.
    if (inset.x0 == inset.x1) (a > 0 ? inset.x1 : inset.x0) += a;
    if (inset.y0 == inset.y1) (b > 0 ? inset.y1 : inset.y0) += b;
    raster_path path;
    if (radii) {
        double inner[4];
        // The path's corner is the centre line of the stroke, so its radius shrinks by the same
        // half width: radius 4 with width 2 gives 3. A radius below half the width becomes a sharp
        // corner rather than a negative one.
        for (int i = 0; i < 4; ++i) inner[i] = std::max(0.0, radii[i] - w / 2);
        path.add_rounded_rect(inset, inner);
    } else {
        path.add_rect(inset);
    }
    return path;
}

// Outer corners clockwise from the top-left: corner i starts side i.
vec2 outer_corner(rect const& r, int i) {
    // The mask wraps the index, so corner 4 is corner 0 and callers can walk past the last corner.
    switch (i & 3) {
        case 0: return {r.x0, r.y0};
        case 1: return {r.x1, r.y0};
        case 2: return {r.x1, r.y1};
        default: return {r.x0, r.y1};
    }
}

// Unit vector pointing from corner i into the rectangle along x and y.
vec2 inward(int i) {
    switch (i & 3) {
        case 0: return {1, 1};
        case 1: return {-1, 1};
        case 2: return {-1, -1};
        default: return {1, -1};
    }
}

// Where the inner edges of the two sides meeting at corner i cross: the
// corner moved by the vertical side's width across x and the horizontal
// side's width across y.
vec2 inner_crossing(rect const& r, float const widths[4], int i) {
    vec2 c = outer_corner(r, i), d = inward(i);
    int horizontal = (i & 1) == 0 ? (i == 0 ? top_side : bottom_side) : (i == 1 ? top_side : bottom_side);
    int vertical = (i == 0 || i == 3) ? left_side : right_side;
    return {c.x + d.x * widths[vertical], c.y + d.y * widths[horizontal]};
}

// (a, b) of the collapsed-inset push, by the sides of a run.
void collapse_push(unsigned mask, double* a, double* b) {
    // Bit s stands for side s, matching the mask that draw_border_runs builds. A run is contiguous
    // clockwise and has at most three sides, so opposite pairs and all four sides have no entry.
    unsigned const t = 1, ri = 2, bo = 4, le = 8;
    struct entry {
        unsigned mask;
        double a, b;
    } const table[] = {{t | ri | bo, 0, 0}, {le | t | ri, 0, 0}, {bo | le | t, 0, 0}, {t | ri, -1, 1},
                       {le | t, 1, 1},      {t, 1, 1},           {ri | bo | le, 0, 0}, {ri | bo, -1, -1},
                       {ri, -1, 1},         {bo | le, 1, -1},    {bo, 1, -1},         {le, 1, 1}};
    *a = *b = 0;
    // A mask without an entry keeps (0, 0), which means no push.
    for (auto const& e : table)
        if (e.mask == mask) *a = e.a, *b = e.b;
}

}  // namespace

// Expects widths and radii in device pixels, as draw_bordered_rect leaves them; null radii mean
// square corners. Sides that can be stroked together are gathered into runs, and each run strokes
// the full closed outline through a clip polygon that lets only its own sides show.
void skia_render_context::draw_border_runs(border_style const& borders, rect const& r, double const radii[4]) {
    bool visible[4];
    for (int s = 0; s < 4; ++s) visible[s] = borders.side_visible(s);
    // A full uniform border is one closed stroke, so it needs no clip and has no seams between
    // sides.
    if (borders.is_uniform() && visible[0] && visible[1] && visible[2] && visible[3]) {
        raster_paint paint;
        paint.argb = borders.colours[0];
        paint.style = raster_style::stroke;
        paint.stroke_width = borders.widths[0];
        canvas->draw_path(border_stroke_path(r, borders.widths[0], radii, 0, 0), paint);
        return;
    }
    bool taken[4] = {};
    // A side joins a run only if colour and width are exactly equal, because the run is stroked
    // once with the values of its first side. Sides already in a run are refused, so no side is
    // drawn by two runs.
    auto matches = [&](int s, int with) {
        return visible[s] && !taken[s] && borders.colours[s] == borders.colours[with] &&
               borders.widths[s] == borders.widths[with];
    };
    // Each run: its first side and its length, clockwise.
    std::vector<std::pair<int, int>> runs;
    auto take = [&](int first, int count) {
        for (int k = 0; k < count; ++k) taken[(first + k) & 3] = true;
        runs.push_back({first, count});
    };
    // The top is placed first, and its run may begin before it so that it stays contiguous
    // clockwise. If top, right and left match but the bottom doesn't, the run starts at the left
    // side and covers left, top, right.
    if (visible[top_side]) {
        if (matches(right_side, top_side)) {
            if (matches(bottom_side, top_side))
                take(top_side, 3);
            else if (matches(left_side, top_side))
                take(left_side, 3);
            else
                take(top_side, 2);
        } else if (matches(left_side, top_side)) {
            // Right differs here, so a three-sided run has to start at the bottom and goes bottom,
            // left, top.
            if (matches(bottom_side, top_side))
                take(bottom_side, 3);
            else
                take(left_side, 2);
        } else {
            take(top_side, 1);
        }
    }
    // Reached when the top is invisible or didn't match. The run can only grow onwards to bottom
    // and left, since any top side has its run by now.
    if (visible[right_side] && !taken[right_side]) {
        taken[right_side] = true;
        if (matches(bottom_side, right_side)) {
            taken[bottom_side] = true;
            bool left = matches(left_side, right_side);
            taken[right_side] = taken[bottom_side] = false;
            take(right_side, left ? 3 : 2);
        } else {
            taken[right_side] = false;
            take(right_side, 1);
        }
    }
    // Only the left side can still be free after the bottom, so the run has one or two sides.
    if (visible[bottom_side] && !taken[bottom_side]) take(bottom_side, matches(left_side, bottom_side) ? 2 : 1);
    if (visible[left_side] && !taken[left_side]) take(left_side, 1);

    for (auto [first, count] : runs) {
        // Wraps past the left side: a run that starts at left (3) with two sides ends at top (0).
        int last = (first + count - 1) & 3;
        raster_path clip;
        std::vector<vec2> outline;
        // The run's start: from the inner crossing with the side before it
        // out to its first outer corner, leaning a quarter pixel into a
        // visible neighbour's band so the two runs overlap.
        int before = (first + 3) & 3, after = (last + 1) & 3;
        vec2 start_corner = outer_corner(r, first), start_cross = inner_crossing(r, borders.widths, first);
        vec2 end_corner = outer_corner(r, last + 1), end_cross = inner_crossing(r, borders.widths, last + 1);
        // Along the first side backwards, towards the neighbour before.
        vec2 back_dir = vec2{outer_corner(r, first).x - outer_corner(r, first + 1).x,
                             outer_corner(r, first).y - outer_corner(r, first + 1).y};
        double back_len = length(back_dir);
        // A quarter pixel along the first side, away from the run; for a run starting at the top
        // side it is (-0.25, 0). The length test avoids dividing by zero.
        vec2 back_shift = back_len > 0 ? vec2{back_dir.x / back_len * 0.25, back_dir.y / back_len * 0.25} : vec2{};
        vec2 fwd_dir = vec2{outer_corner(r, last + 1).x - outer_corner(r, last).x,
                            outer_corner(r, last + 1).y - outer_corner(r, last).y};
        double fwd_len = length(fwd_dir);
        // The same step beyond the run's other end, (0.25, 0) for a run that ends with the top
        // side.
        vec2 fwd_shift = fwd_len > 0 ? vec2{fwd_dir.x / fwd_len * 0.25, fwd_dir.y / fwd_len * 0.25} : vec2{};
        // The order of the points matters: from the inner start out to the edge, clockwise along
        // the outer corners, in again at the end, and back along the inside. Any other order would
        // make the polygon cross itself.
        outline.push_back(start_cross);
        // The overlap hides the hairline where two antialiased clip edges meet. Without a visible
        // neighbour there is no seam, and the run ends at its own corner.
        if (visible[before]) {
            outline.push_back({start_cross.x + back_shift.x, start_cross.y + back_shift.y});
            outline.push_back({start_corner.x + back_shift.x, start_corner.y + back_shift.y});
        }
        // Runs to count inclusive because count sides have count + 1 corners: top and right
        // together pass corners 0, 1 and 2.
        for (int k = 0; k <= count; ++k) outline.push_back(outer_corner(r, first + k));
        if (visible[after]) {
            outline.push_back({end_corner.x + fwd_shift.x, end_corner.y + fwd_shift.y});
            outline.push_back({end_cross.x + fwd_shift.x, end_cross.y + fwd_shift.y});
        }
        outline.push_back(end_cross);
        // Back through the inner points of the run's own corners.
        for (int k = count - 1; k >= 1; --k) {
            int corner = (first + k) & 3;
            // Corner i lies between sides i - 1 and i, so the inner point has to clear the wider
            // of the two, and the radius as well. With widths of 2 and a radius of 8 it sits 8
            // pixels in on both axes; at 2 pixels the clip would slice off the curved part of the
            // stroke.
            double m = std::max(borders.widths[(corner + 3) & 3], borders.widths[corner]);
            if (radii) m = std::max(m, radii[corner]);
            vec2 c = outer_corner(r, corner), d = inward(corner);
            outline.push_back({c.x + d.x * m, c.y + d.y * m});
        }
        clip.add_polygon(outline);
        unsigned mask = 0;
        for (int k = 0; k < count; ++k) mask |= 1u << ((first + k) & 3);
        double a, b;
        collapse_push(mask, &a, &b);
        raster_paint paint;
        paint.argb = borders.colours[first];
        paint.style = raster_style::stroke;
        paint.stroke_width = borders.widths[first];
        canvas->intersect_clip(clip);
        canvas->draw_path(border_stroke_path(r, borders.widths[first], radii, a, b), paint);
        // intersect_clip only narrows, so the clip is reset after every run; otherwise the next
        // one would also be confined to this polygon.
        canvas->replace_clip(clip_rectangle);
    }
}

void skia_render_context::draw_checkerboard(uint32_t one, uint32_t two, rect r, float cell) {
    // Lays the first colour under everything, so the loops only need to draw every other cell. A
    // translucent second colour therefore blends over the first.
    fill_rect(rect_style(one), r);
    // A cell size of zero, a negative one or NaN would keep the loops below from advancing to the
    // far edge.
    if (!(cell > 0)) return;
    int row = 0;
    for (double y = r.y0; y < r.y1; y += cell, ++row) {
        int column = 0;
        for (double x = r.x0; x < r.x1; x += cell, ++column) {
            // The top-left cell takes the second colour. Cells at the right and bottom are cut to
            // the rectangle, so 25 units with cells of 10 end in one of 5.
            if ((row + column) % 2 == 0)
                fill_rect(rect_style(two), {x, y, std::min(x + cell, r.x1), std::min(y + cell, r.y1)});
        }
    }
}

void skia_render_context::draw_glyphs(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags,
                                      double x, double y) {
    pixel_buffer pixels;
    // Glyphs are written straight to the pixels, so without a buffer there is nothing to draw. The
    // canvas clip has no effect here, which is why the clip corners are passed along.
    if (!font || !run || !get_pixel_buffer(&pixels)) return;
    vec2 const at = map(x, y);
    // The vertical scale alone chooses between the two glyph sources, and from 1 upwards it also
    // selects the glyph cache.
    if (sy >= 1) {
        font->glyph_cache_for(static_cast<float>(sy))
            .draw(*run, colour, clip_rectangle.p0, clip_rectangle.p1, pixels, screen_subpixel_order, flags & 1, at.x,
                  at.y);
    } else {
        // The strip height is the scaled line height in whole pixels, held between 2 and 6: a line
        // height of 16 at scale 0.25 gives 4, and at 0.1 the 1 is raised to 2.
        int const strip = std::clamp(static_cast<int>(std::floor(sy * font->line_height())), 2, 6);
        font->small_glyphs().draw(*run, colour, clip_rectangle.p0, clip_rectangle.p1, strip, pixels, at.x, at.y, sy);
    }
}

void skia_render_context::draw_glyphs_faded(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags,
                                            double x, double y, float fade_from, float fade_to) {
    if (!run) return;
    int const fx = saturate((x + fade_from) * sx + tx);
    // Capped at 64 because ramp has that many entries. With sy at 2 a fade of 20 units is 40
    // pixels wide, and one of 50 stops at 64 instead of 100.
    int const width = std::min(64, saturate(std::round(fade_to - fade_from) * sy));
    vec2 const at = map(x, y);
    int const top = saturate(at.y);
    int const bottom = saturate(at.y + std::round(run->height) * sy);
    pixel_buffer pixels;
    bool const accessible = get_pixel_buffer(&pixels);
    int const x0 = std::max(fx, 0), x1 = accessible ? std::min(fx + std::max(width, 0), pixels.width) : 0;
    int const y0 = std::max(top, 0), y1 = accessible ? std::min(bottom, pixels.height) : 0;
    int_rect const kept = clip_rectangle;
    // Text ends where the fade ends. Changing only clip_rectangle is enough, since draw_glyphs
    // reads that and not the canvas clip, but both ways out must put the kept value back.
    clip_rectangle.p1.x = std::min(clip_rectangle.p1.x, fx + std::max(width, 0));
    // With no band on the target there is nothing to fade, yet the text is still cut at the band's
    // end.
    if (!accessible || x0 >= x1 || y0 >= y1 || width <= 0) {
        draw_glyphs(font, colour, run, flags, x, y);
        clip_rectangle = kept;
        return;
    }
    // The band's background, faded in over the text from 96/255 to opaque.
    uint8_t ramp[64];
    for (int i = 0; i < width; ++i) {
        // An S-shaped ramp that starts and ends gently. For a width of 64, column 0 gets 96,
        // column 32 gets 175 and column 63 gets 254.
        double const t = static_cast<double>(i) / width;
        ramp[i] = static_cast<uint8_t>(96 + 159 * t * t * (3 - 2 * t));
    }
    int const band_width = x1 - x0, band_height = y1 - y0;
    std::vector<uint32_t> band(static_cast<std::size_t>(band_width) * band_height);
    // Must be copied before the glyphs are drawn, as it is the bare background that is laid over
    // them later.
    copy_pixels(band.data(), band_width, 0, 0, pixels.pixels, pixels.stride, x0, y0, band_width, band_height);
    for (int row = 0; row < band_height; ++row)
        for (int column = 0; column < band_width; ++column) {
            uint32_t& p = band[static_cast<std::size_t>(row) * band_width + column];
            // Indexed from the unclipped start of the fade: if fx is -10, the first column on the
            // target uses ramp[10], so the fade isn't shifted by the buffer's edge.
            p = faded_pixel(p, ramp[x0 + column - fx]);
        }
    draw_glyphs(font, colour, run, flags, x, y);
    clip_rectangle = kept;
    // Blending the background over the finished text makes the glyphs sink into it, whatever was
    // painted there before.
    blend_pixels(pixels.pixels, pixels.stride, x0, y0, band.data(), band_width, 0, 0, band_width, band_height);
}

void skia_render_context::draw_glyphs_clipped(font_entry* font, uint32_t colour, glyph_run const* run,
                                              uint32_t flags, double x, double y, float clip_x0, float clip_x1) {
    save(false);
    // The vertical limits are the extremes of double, which saturate to the int range in clip_rect
    // and leave the current vertical clip as it was. clip_x0 and clip_x1 are logical positions,
    // not offsets from x like the fade's.
    clip_rect({clip_x0, std::numeric_limits<double>::lowest(), clip_x1, std::numeric_limits<double>::max()});
    draw_glyphs(font, colour, run, flags, x, y);
    restore();
}

void skia_render_context::draw_line(line_style const& style, double x0, double y0, double x1, double y1) {
    vec2 from = map(x0, y0), to = map(x1, y1);
    double w = std::round(sx * style.width);
    uint32_t argb = to_argb(style.colour);
    if (style.kind == line_squiggle) {
        // Each zigzag segment goes s across and 2h = s up or down, hence at 45 degrees: a width of
        // 3 gives steps of 2 by 2 pixels.
        double s = w - 1, h = s / 2;
        vec2 points[1024];
        int n = 0;
        // Runs from left to right around from.y; the height of the end point isn't used, and an
        // end at or left of the start draws nothing.
        for (double x = from.x; x < to.x && n < 1024; x += s, ++n)
            points[n] = {x, n % 2 == 0 ? from.y - h : from.y + h};
        // When the points run out, the last one is moved to the end of the line, so the rest is
        // drawn flat. A width of 1 relies on this: s is 0, x doesn't advance, and the result is a
        // plain straight line.
        if (n == 1024) points[n - 1] = {to.x, points[n - 2].y};
        int_rect area = intersect(clip_rectangle, int_rect{{0, 0}, {target.width, target.height}});
        for (int i = 0; i + 1 < n; ++i) {
            int ax = static_cast<int>(points[i].x), ay = static_cast<int>(points[i].y);
            int bx = static_cast<int>(points[i + 1].x), by = static_cast<int>(points[i + 1].y);
            int dx = bx - ax, dy = by - ay;
            // The stepping below moves by whole pixels along a row, a column or a diagonal, so
            // other slopes are passed over.
            if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) continue;
            int steps = std::max(std::abs(dx), std::abs(dy));
            int step_x = (dx > 0) - (dx < 0), step_y = (dy > 0) - (dy < 0);
            // Leaves out the end pixel, which the next segment draws as its first.
            for (int k = 0; k < steps; ++k) {
                int px = ax + k * step_x, py = ay + k * step_y;
                // From scale 2 on, a second row directly below thickens the line.
                for (int below = 0; below <= (sx >= 2 ? 1 : 0); ++below) {
                    int qy = py + below;
                    // Direct writes bypass the canvas, so each pixel is tested against the clip
                    // and the target. The colour replaces the pixel without blending.
                    if (px >= area.p0.x && px < area.p1.x && qy >= area.p0.y && qy < area.p1.y)
                        target.pixels[static_cast<ptrdiff_t>(qy) * target.stride + px] = argb;
                }
            }
        }
        return;
    }
    raster_paint paint;
    paint.argb = argb;
    paint.style = raster_style::stroke;
    paint.stroke_width = w;
    paint.antialias = style.antialias == 1;
    if (style.kind == line_stippled) {
        // Dashes scale with the rounded width: {2, 1} on a 3 pixel line is 6 on and 3 off.
        paint.dash = {style.dash[0] * w, style.dash[1] * w};
        paint.dash_phase = y0;
    }
    // A stippled line whose dashes add up to 0 draws nothing.
    if (paint.dash.empty() || (paint.dash[0] + paint.dash[1] > 0)) canvas->draw_line(from, to, paint);
}

void skia_render_context::draw_bezier_line(line_style const& style, double x0, double y0, double c1x, double c1y,
                                           double c2x, double c2y, double x1, double y1) {
    vec2 from = map(x0, y0);
    double w = std::round(sx * style.width);
    raster_paint paint;
    paint.argb = to_argb(style.colour);
    paint.style = raster_style::stroke;
    paint.stroke_width = w;
    // Here a dash sum of 0 gives a solid curve, unlike draw_line.
    if (style.kind == line_stippled && style.dash[0] + style.dash[1] > 0) {
        paint.dash = {style.dash[0] * w, style.dash[1] * w};
        paint.dash_phase = from.y;
    }
    raster_path path;
    path.move_to(from);
    // Mapping the control points is enough, because scaling and moving them scales and moves the
    // whole curve.
    path.cubic_to(map(c1x, c1y), map(c2x, c2y), map(x1, y1));
    canvas->draw_path(path, paint);
}

namespace {

// The vertices of the outline moved w/2 to the right of travel (the inside
// of a polygon listed clockwise on screen).
std::vector<vec2> inset_outline(std::vector<vec2> const& p, double w) {
    std::vector<vec2> result;
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        vec2 a = p[(i + n - 1) % n], v = p[i], b = p[(i + 1) % n];
        vec2 d1{v.x - a.x, v.y - a.y}, d2{b.x - v.x, b.y - v.y};
        double l1 = length(d1), l2 = length(d2);
        // An edge of length 0 has no direction, and dividing by its length would give NaN. Such
        // vertices are left out, so the result can have fewer points than the input.
        if (l1 == 0 || l2 == 0) continue;
        vec2 n1{-d1.y / l1 * w / 2, d1.x / l1 * w / 2}, n2{-d2.y / l2 * w / 2, d2.x / l2 * w / 2};
        double cross = d1.x * d2.y - d1.y * d2.x;
        if (cross == 0) {
            // Parallel: the same line only when both run the same way.
            if (d1.x * d2.x + d1.y * d2.y > 0) result.push_back({v.x + n1.x, v.y + n1.y});
            continue;
        }
        // Cross the shifted lines a + n1 + t d1 and v + n2 + u d2.
        vec2 q1{a.x + n1.x, a.y + n1.y}, q2{v.x + n2.x, v.y + n2.y};
        // For the square (0, 0), (10, 0), (10, 10), (0, 10) and w = 2, vertex 0 has q1 = (1, 10),
        // q2 = (0, 1) and cross = 100, so t is 0.9 and the point lands on (1, 1).
        double t = ((q2.x - q1.x) * d2.y - (q2.y - q1.y) * d2.x) / cross;
        result.push_back({q1.x + t * d1.x, q1.y + t * d1.y});
    }
    return result;
}

raster_path cornered_path(std::vector<vec2> const& p, double cut, bool rounded) {
    raster_path path;
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        vec2 a = p[(i + n - 1) % n], v = p[i], b = p[(i + 1) % n];
        double da = length({a.x - v.x, a.y - v.y}), db = length({b.x - v.x, b.y - v.y});
        // A cut takes at most half of each edge so that the cuts at its two ends can't overlap: a
        // cut of 8 on an edge of 10 becomes 5.
        double ca = 2 * cut >= da ? da / 2 : cut, cb = 2 * cut >= db ? db / 2 : cut;
        vec2 from = da > 0 ? vec2{v.x + (a.x - v.x) * ca / da, v.y + (a.y - v.y) * ca / da} : v;
        vec2 to = db > 0 ? vec2{v.x + (b.x - v.x) * cb / db, v.y + (b.y - v.y) * cb / db} : v;
        if (i == 0)
            path.move_to(from);
        else
            path.line_to(from);
        // The old vertex is the control point, so the curve leaves and meets both edges along
        // their direction.
        if (rounded)
            path.quad_to(v, to);
        else
            path.line_to(to);
    }
    path.close_path();
    return path;
}

}  // namespace

void skia_render_context::fill_polygon(vec2 const* points, unsigned count, uint32_t fill, uint32_t stroke,
                                       uint32_t corner_kind, float stroke_width, float corner_radius) {
    if (count < 3 || !points) return;
    double w = stroke_width * sx;
    std::vector<vec2> mapped;
    for (unsigned i = 0; i < count; ++i) mapped.push_back(map(points[i].x, points[i].y));
    // The stroke is centred on this inset outline, so its outer half reaches just to the polygon's
    // own edge. With w = 0 the points aren't shifted.
    std::vector<vec2> outline = inset_outline(mapped, w);
    // Tested again after the inset, which may have dropped vertices.
    if (outline.size() < 3) return;
    raster_path path;
    if ((corner_kind == corner_rounded || corner_kind == corner_cut) && corner_radius > 0)
        path = cornered_path(outline, corner_radius * sx, corner_kind == corner_rounded);
    else
        path.add_polygon(outline);
    raster_paint paint;
    paint.join = corner_kind == corner_rounded ? raster_join::round : raster_join::miter;
    paint.stroke_width = w;
    paint.argb = to_argb(fill);
    // One pass is enough without a stroke, or when both colours are the same and opaque. A
    // translucent pair needs two passes, since the stroke blends over the fill.
    if (w == 0 || (fill == stroke && is_opaque(fill))) {
        paint.style = w == 0 ? raster_style::fill : raster_style::stroke_and_fill;
        canvas->draw_path(path, paint);
        return;
    }
    // An opaque stroke hides the fill under it, so filling up to the stroke's centre line will do.
    // Under a translucent stroke the fill must reach the outer edge, or only the inner half of the
    // stroke would have fill behind it.
    paint.style = is_opaque(stroke) ? raster_style::fill : raster_style::stroke_and_fill;
    canvas->draw_path(path, paint);
    paint.style = raster_style::stroke;
    paint.argb = to_argb(stroke);
    canvas->draw_path(path, paint);
}

void skia_render_context::fill_gradient(uint32_t one, uint32_t two, rect r, double x1, double y1, double x2,
                                        double y2) {
    rect area = ::intersect(map(r), to_rect(clip_rectangle));
    if (is_empty(area)) return;
    // The gradient's end points are mapped but not clipped, so a smaller visible area shows a part
    // of the same gradient instead of squeezing it.
    vec2 p1 = map(x1, y1), p2 = map(x2, y2);
    // The gradient call takes no rectangle, so the clip alone confines the colour to the area.
    canvas->intersect_clip(area);
    // Coincident points have no direction: the far colour everywhere.
    if (p1 == p2)
        canvas->paint_linear_gradient(p1, to_argb(two), {p1.x + 1, p1.y}, to_argb(two));
    else
        canvas->paint_linear_gradient(p1, to_argb(one), p2, to_argb(two));
    canvas->replace_clip(clip_rectangle);
}

void skia_render_context::translate(double dx, double dy) {
    // The step is in current logical units: at scale 2, moving by 10 shifts the origin by 20
    // device pixels. The order of translate and scale calls therefore matters.
    tx += sx * dx;
    ty += sy * dy;
}

void skia_render_context::scale(double fx, double fy) {
    // The translation stays as it is, so scaling happens around the current logical origin.
    sx *= fx;
    sy *= fy;
}

void skia_render_context::clip_rect(rect logical) {
    rect r = map(logical);
    // Left and top go down, right and bottom go up: 10.2 to 20.1 becomes 10 to 21, so partly
    // covered pixels stay drawable.
    int_rect device{{saturate(std::floor(r.x0)), saturate(std::floor(r.y0))},
                    {saturate(std::ceil(r.x1)), saturate(std::ceil(r.y1))}};
    clip_rectangle = intersect(clip_rectangle, device);
    canvas->replace_clip(clip_rectangle);
}

// The flag is ignored.
void skia_render_context::save(bool) { saved.push_back({tx, ty, sx, sy, clip_rectangle}); }

void skia_render_context::restore() {
    // A restore without a matching save does nothing.
    if (saved.empty()) return;
    saved_state const& s = saved.back();
    tx = s.tx, ty = s.ty, sx = s.sx, sy = s.sy;
    clip_rectangle = s.clip;
    // s refers into the vector, so its fields must be copied out before this line; the clip is
    // then set from the member.
    saved.pop_back();
    canvas->replace_clip(clip_rectangle);
}

bool skia_render_context::get_pixel_buffer(pixel_buffer* out) {
    // On failure out isn't written. On success it shares the target's memory, so writes through it
    // land in the picture at once.
    if (!target.pixels) return false;
    *out = target;
    return true;
}
