/*
 * Draws paths, images and gradients through Cairo into a pixel block owned by the caller. The clip
 * is kept twice, as a whole-pixel box here and as Cairo's own clip, and the drawing calls that use
 * Cairo first bring the second up to date. Images that land unscaled on whole pixels skip Cairo
 * and are blended straight into the target; the others are painted as patterns, which each image
 * caches per source rectangle. Cairo's context keeps its settings between calls, so a draw sets
 * those it depends on again.
 */
#include "render/raster_canvas.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/cairo_tables.inc"
#include "render/pixel_blocks.h"

raster_image::raster_image(uint32_t* pixels, int32_t width, int32_t height, int32_t stride_bytes)
    : image_width(width), image_height(height), image_pixels(pixels), image_stride(stride_bytes) {
    surface = cairo_api.cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                            CAIRO_FORMAT_ARGB32, width, height, stride_bytes);
}

raster_image::~raster_image() {
    drop_patterns();
    if (surface) cairo_api.cairo_surface_destroy(surface);
}

// Gives up the image's own reference to each pattern. A Cairo context that still has one as its
// source holds a reference of its own. Const because sub_image_pattern, itself const, empties the
// mutable list through it.
void raster_image::drop_patterns() const {
    for (kept_pattern const& k : kept) cairo_api.cairo_pattern_destroy(k.pattern);
    kept.clear();
}

// Surface and patterns change hands, so that just one of the two images destroys them. The source
// keeps its sizes and pixel pointer but tests false, its surface being null.
raster_image::raster_image(raster_image&& other) noexcept
    : surface(std::exchange(other.surface, nullptr)), image_width(other.image_width), image_height(other.image_height),
      image_pixels(other.image_pixels), image_stride(other.image_stride), kept(std::move(other.kept)) {
    other.kept.clear();
}

raster_image& raster_image::operator=(raster_image&& other) noexcept {
    // Without this check, assigning an image to itself would destroy the surface it is about to
    // keep.
    if (this != &other) {
        drop_patterns();
        if (surface) cairo_api.cairo_surface_destroy(surface);
        surface = std::exchange(other.surface, nullptr);
        image_width = other.image_width;
        image_height = other.image_height;
        image_pixels = other.image_pixels;
        image_stride = other.image_stride;
        kept = std::move(other.kept);
        other.kept.clear();
    }
    return *this;
}

cairo_pattern_t* raster_image::sub_image_pattern(int32_t x, int32_t y, int32_t width, int32_t height) const {
    for (kept_pattern const& k : kept) {
        if (k.x == x && k.y == y && k.width == width && k.height == height) return k.pattern;
    }
    constexpr std::size_t most_kept = 16;
    // The seventeenth distinct rectangle empties the list before it is added, so a pattern pointer
    // from an earlier call may be dead after a later one. Use it before asking for the next.
    if (kept.size() == most_kept) drop_patterns();
    // An image over the parent's pixels costs far less to paint than a cairo
    // sub-surface.
    uint32_t* corner = image_pixels + static_cast<std::size_t>(y) * (image_stride / 4) + x;
    // The view keeps the parent's stride, so its rows step through the parent's pixels. With a
    // stride of 400 bytes, the corner at x 5, y 2 lies 2 * 100 + 5 = 205 words in.
    cairo_surface_t* view = cairo_api.cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(corner),
                                                                          CAIRO_FORMAT_ARGB32, width, height,
                                                                          image_stride);
    cairo_pattern_t* pattern = cairo_api.cairo_pattern_create_for_surface(view);
    // The pattern holds its own reference to the view, which now lives exactly as long as the
    // pattern.
    cairo_api.cairo_surface_destroy(view);
    kept.push_back({x, y, width, height, pattern});
    return pattern;
}

raster_canvas::raster_canvas(pixel_buffer const& target)
    : target(target), clip_box{{0, 0}, {target.width, target.height}} {
    // The target counts its stride in pixels, Cairo in bytes, hence the factor of four.
    surface = cairo_api.cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.pixels),
                                                            CAIRO_FORMAT_ARGB32, target.width, target.height,
                                                            target.stride * 4);
    cr = cairo_api.cairo_create(surface);
}

raster_canvas::~raster_canvas() {
    cairo_api.cairo_destroy(cr);
    // Makes Cairo finish any drawing still pending, so that the caller finds it in the pixels once
    // the canvas is gone.
    cairo_api.cairo_surface_flush(surface);
    cairo_api.cairo_surface_destroy(surface);
}

// Cuts the clip to the target. A clip wholly outside leaves an inverted box, which counts as
// empty: on a target 800 wide, 900 to 1000 becomes 900 to 800.
void raster_canvas::replace_clip(int_rect const& clip) {
    // Cairo is told only before it next draws: most clips (one per control)
    // see nothing but text and fills, which write the pixels themselves.
    clip_box = {{std::max(clip.p0.x, 0), std::max(clip.p0.y, 0)},
                {std::min(clip.p1.x, target.width), std::min(clip.p1.y, target.height)}};
    clip_is_box = true;
    cairo_clip_behind = true;
}

void raster_canvas::bring_cairo_clip_up() {
    if (!cairo_clip_behind) return;
    // Cairo can only shrink a clip, so the old one must be reset before the box is applied.
    cairo_api.cairo_reset_clip(cr);
    cairo_api.cairo_new_path(cr);
    // An inverted box becomes a zero-sized rectangle, which clips everything away.
    double w = std::max(0, clip_box.p1.x - clip_box.p0.x), h = std::max(0, clip_box.p1.y - clip_box.p0.y);
    cairo_api.cairo_rectangle(cr, clip_box.p0.x, clip_box.p0.y, w, h);
    cairo_api.cairo_clip(cr);
    cairo_clip_behind = false;
}

void raster_canvas::intersect_clip(raster_path const& path) {
    // The pending box has to reach Cairo first. Applied later, it would reset the clip and lose
    // the path intersected here.
    bring_cairo_clip_up();
    add_path(path);
    cairo_api.cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_api.cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_api.cairo_clip(cr);
    // From here until the next replace_clip the box alone no longer describes the clip, so
    // blend_unscaled declines to draw.
    clip_is_box = false;
}

void raster_canvas::intersect_clip(rect const& r) {
    raster_path path;
    path.add_rect(r);
    intersect_clip(path);
}

// Takes a straight colour, since Cairo multiplies by alpha itself: 0x80ff0000 becomes red 1.0 with
// alpha 128 / 255, about 0.5.
void raster_canvas::set_source(uint32_t argb) {
    cairo_api.cairo_set_source_rgba(cr, (argb >> 16 & 0xff) / 255.0, (argb >> 8 & 0xff) / 255.0,
                                    (argb & 0xff) / 255.0, (argb >> 24) / 255.0);
}

void raster_canvas::add_path(raster_path const& path) {
    cairo_api.cairo_new_path(cr);
    // Points are stored apart from the verbs, so p moves on by as many as each verb owns: one for
    // a move or line, three for a cubic, none for a close.
    size_t p = 0;
    for (auto verb : path.verbs) {
        switch (verb) {
            case raster_path::move:
                cairo_api.cairo_move_to(cr, path.points[p].x, path.points[p].y);
                ++p;
                break;
            case raster_path::line:
                cairo_api.cairo_line_to(cr, path.points[p].x, path.points[p].y);
                ++p;
                break;
            case raster_path::cubic:
                cairo_api.cairo_curve_to(cr, path.points[p].x, path.points[p].y, path.points[p + 1].x,
                                         path.points[p + 1].y, path.points[p + 2].x, path.points[p + 2].y);
                p += 3;
                break;
            case raster_path::close: cairo_api.cairo_close_path(cr); break;
        }
    }
}

void raster_canvas::draw_path(raster_path const& path, raster_paint const& paint) {
    bring_cairo_clip_up();
    add_path(path);
    set_source(paint.argb);
    cairo_api.cairo_set_antialias(cr, paint.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_api.cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_api.cairo_set_line_width(cr, paint.stroke_width);
    cairo_api.cairo_set_line_join(cr, paint.join == raster_join::round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_api.cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // A count of zero turns dashing off, clearing what an earlier dashed draw left in the context.
    cairo_api.cairo_set_dash(cr, paint.dash.empty() ? nullptr : paint.dash.data(), static_cast<int>(paint.dash.size()),
                             paint.dash_phase);
    switch (paint.style) {
        case raster_style::fill: cairo_api.cairo_fill(cr); break;
        case raster_style::stroke: cairo_api.cairo_stroke(cr); break;
        case raster_style::stroke_and_fill:
            // One coverage for both, so the band inside the outline is not
            // painted twice.
            cairo_api.cairo_push_group(cr);
            // Within the group the stroke replaces the fill under it instead of blending with it.
            // At half alpha, blending would give the shared band 0.5 + 0.5 * 0.5 = 0.75.
            cairo_api.cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_api.cairo_fill_preserve(cr);
            cairo_api.cairo_stroke(cr);
            cairo_api.cairo_pop_group_to_source(cr);
            cairo_api.cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_api.cairo_paint(cr);
            break;
    }
}

void raster_canvas::draw_rect(rect const& r, raster_paint const& paint) {
    raster_path path;
    path.add_rect(r);
    draw_path(path, paint);
}

void raster_canvas::draw_line(vec2 from, vec2 to, raster_paint const& paint) {
    raster_path path;
    path.move_to(from);
    path.line_to(to);
    raster_paint stroke = paint;
    // Forced on a copy of the paint, because filling a path of two points would cover no area.
    stroke.style = raster_style::stroke;
    draw_path(path, stroke);
}

void raster_canvas::draw_image_rect(raster_image const& image, rect const& src, rect const& dst, double alpha) {
    // Empty or inverted rectangles draw nothing, which also keeps the divisions below from
    // dividing by zero.
    if (!image || src.x1 <= src.x0 || src.y1 <= src.y0 || dst.x1 <= dst.x0 || dst.y1 <= dst.y0) return;
    if (alpha >= 1 && blend_unscaled(image, src, dst)) return;
    // Image pixels per device pixel: a source 20 wide drawn 10 wide gives fx = 2.
    double fx = (src.x1 - src.x0) / (dst.x1 - dst.x0), fy = (src.y1 - src.y0) / (dst.y1 - dst.y0);
    paint_sub_image(image, src, dst, CAIRO_EXTEND_PAD, fx, fy, alpha);
}

namespace {

// Infinity equals its own floor, so it has to be ruled out separately.
bool is_whole(double v) { return std::isfinite(v) && v == std::floor(v); }

}  // namespace

// A nine-patch's corners are such cells: at whole pixels, their own size.
// Cairo samples them exactly there, so its fill comes down to a blend,
// which costs far less done here than a fill costs to set up. The pixels
// are written straight, as the software context writes its opaque fills.
bool raster_canvas::blend_unscaled(raster_image const& image, rect const& src, rect const& dst) {
    // Direct writes can honour a box but not a path clip.
    if (!clip_is_box || !image.pixels()) return false;
    if (src.x1 - src.x0 != dst.x1 - dst.x0 || src.y1 - src.y0 != dst.y1 - dst.y0) return false;
    // The far edges of dst need no test: with equal sizes and the other edges whole, they are
    // whole too.
    for (double v : {src.x0, src.y0, src.x1, src.y1, dst.x0, dst.y0})
        if (!is_whole(v)) return false;
    // A source reaching past the image is left to the Cairo route, which cuts it to the image and
    // pads the edges.
    if (src.x0 < 0 || src.y0 < 0 || src.x1 > image.width() || src.y1 > image.height()) return false;
    double const x0 = std::max(dst.x0, double(clip_box.p0.x)), y0 = std::max(dst.y0, double(clip_box.p0.y));
    double const x1 = std::min(dst.x1, double(clip_box.p1.x)), y1 = std::min(dst.y1, double(clip_box.p1.y));
    // Nothing is visible, yet the draw counts as done, so the caller must not fall back to Cairo.
    if (x1 <= x0 || y1 <= y0) return true;
    // The source start moves by as much as the clip cut off: with dst.x0 10, a clip from 14 and
    // src.x0 0, copying starts at image column 4.
    blend_pixels_as_cairo(target.pixels, target.stride, static_cast<int>(x0), static_cast<int>(y0), image.pixels(),
                          image.stride_bytes() / 4, static_cast<int>(src.x0 + (x0 - dst.x0)),
                          static_cast<int>(src.y0 + (y0 - dst.y0)), static_cast<int>(x1 - x0),
                          static_cast<int>(y1 - y0));
    return true;
}

void raster_canvas::fill_rect_tiled(raster_image const& image, rect const& src, rect const& dst, double alpha) {
    if (!image || src.x1 <= src.x0 || src.y1 <= src.y0 || dst.x1 <= dst.x0 || dst.y1 <= dst.y0) return;
    paint_sub_image(image, src, dst, CAIRO_EXTEND_REPEAT, 1, 1, alpha);
}

void raster_canvas::paint_sub_image(raster_image const& image, rect const& src, rect const& dst, int extend,
                                    double fx, double fy, double alpha) {
    // Sampling is confined to the whole pixels under src: a sub-image with
    // its edges padded outward, or repeated.
    double sx0 = std::max(0.0, std::floor(src.x0)), sy0 = std::max(0.0, std::floor(src.y0));
    // Rounding goes outward and stops at the image: a source from 2.5 to 7.2 samples columns 2 up
    // to 8.
    double sx1 = std::min<double>(image.width(), std::ceil(src.x1));
    double sy1 = std::min<double>(image.height(), std::ceil(src.y1));
    if (sx1 <= sx0 || sy1 <= sy0) return;
    cairo_pattern_t* pattern = image.sub_image_pattern(static_cast<int32_t>(sx0), static_cast<int32_t>(sy0),
                                                       static_cast<int32_t>(sx1 - sx0), static_cast<int32_t>(sy1 - sy0));
    // The pattern is shared by draws of the same cell and still carries the last one's settings,
    // so extend, filter and matrix are set each time.
    cairo_api.cairo_pattern_set_extend(pattern, static_cast<cairo_extend_t>(extend));
    cairo_api.cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    // Device point to image point: dst onto src, then into the sub-image.
    cairo_matrix_t matrix;
    // With src.x0 2.5, sx0 2, dst.x0 100 and fx 2 the offset is 0.5 - 200 = -199.5, so device x
    // 100 maps to 0.5 in the sub-image and 103 to 6.5.
    cairo_api.cairo_matrix_init(&matrix, fx, 0, 0, fy, src.x0 - sx0 - dst.x0 * fx, src.y0 - sy0 - dst.y0 * fy);
    cairo_api.cairo_pattern_set_matrix(pattern, &matrix);
    paint_pattern_in(pattern, dst, alpha);
}

void raster_canvas::paint_pattern_in(cairo_pattern_t* pattern, rect const& dst, double alpha) {
    bring_cairo_clip_up();
    cairo_api.cairo_new_path(cr);
    cairo_api.cairo_rectangle(cr, dst.x0, dst.y0, dst.x1 - dst.x0, dst.y1 - dst.y0);
    if (alpha >= 1) {
        // No clip to set up and take down: the many small draws of
        // nine-patches are mostly opaque.
        // The pattern stays the source until the next draw sets its own; it
        // is never painted again from there, so pixels it views may go.
        cairo_api.cairo_set_source(cr, pattern);
        cairo_api.cairo_fill(cr);
    } else {
        // Painting with alpha covers the whole clip, so dst becomes the clip for this one call.
        // The restore is essential: otherwise the clip would stay shrunk while cairo_clip_behind
        // says it is current.
        cairo_api.cairo_save(cr);
        cairo_api.cairo_clip(cr);
        cairo_api.cairo_set_source(cr, pattern);
        cairo_api.cairo_paint_with_alpha(cr, alpha);
        cairo_api.cairo_restore(cr);
    }
}

void raster_canvas::paint_linear_gradient(vec2 p1, uint32_t argb1, vec2 p2, uint32_t argb2) {
    bring_cairo_clip_up();
    // The two points fix just the axis and the ends of the blend; the paint below fills the clip,
    // with one colour along each line at right angles to the axis.
    cairo_pattern_t* pattern = cairo_api.cairo_pattern_create_linear(p1.x, p1.y, p2.x, p2.y);
    for (auto [offset, argb] : {std::pair{0.0, argb1}, std::pair{1.0, argb2}}) {
        cairo_api.cairo_pattern_add_color_stop_rgba(pattern, offset, (argb >> 16 & 0xff) / 255.0,
                                                    (argb >> 8 & 0xff) / 255.0, (argb & 0xff) / 255.0,
                                                    (argb >> 24) / 255.0);
    }
    cairo_api.cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_api.cairo_set_source(cr, pattern);
    cairo_api.cairo_paint(cr);
    // The context keeps its own reference to its source, so ours can go at once.
    cairo_api.cairo_pattern_destroy(pattern);
}
