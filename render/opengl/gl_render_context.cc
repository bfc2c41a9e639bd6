/*
 * Draws a frame through GL under a current scale, offset and clip, which save and restore stack
 * up. Callers give coordinates with y down; shapes are turned into pixels and flipped to GL's y
 * up. Filled rectangles, lines, curves and glyph runs join an open batch or go through one made
 * for the single call. Bordered rectangles, checkerboards, gradients and polygons are drawn at
 * once, so what is still queued in a batch lands on top of them. Begin and end calls have to be
 * paired.
 */
#include "render/opengl/gl_render_context.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/log.h"
#include "render/font_entry.h"
#include "render/opengl/gl_glyph_batch_set.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_line_batch.h"
#include "render/opengl/gl_programs.h"
#include "render/opengl/gl_rect_batch.h"
#include "render/opengl/gl_render_data.h"
#include "render/opengl/gl_tables.inc"
#include "render/opengl/polygon_shapes.h"
#include "render/opengl/triangulate_polygon.h"
#include "render/ui_scale.h"

rect snap_rect(rect const& r) {
    auto snap_low = [](double v) { return v == std::floor(v) ? std::round(v) : std::round(v - 2.220446049250313e-16); };
    // The edges are rounded one by one, not the size: 10.4 to 20.6 becomes 10 to 21, which is 11
    // pixels wide.
    return {snap_low(r.x0), snap_low(r.y0), std::round(r.x1), std::round(r.y1)};
}

gl_render_context::gl_render_context(gl_render_data& data, int_point clip_top_left, int_point clip_bottom_right,
                                     int subpixel_order, double width, double height,
                                     double device_scale)
    : data(data),
      target_height(height),
      clip_rectangle{clip_top_left, clip_bottom_right},
      screen_subpixel_order(subpixel_order),
      scale_of_device(device_scale),
      sx(device_scale),
      sy(device_scale) {
    data.begin_frame(width, height);
    gl_api.glViewport(0, 0, GLsizei(width), GLsizei(height));
    gl_api.glDisable(GL_DEPTH_TEST);
    gl_api.glEnable(GL_CULL_FACE);
    gl_api.glEnable(GL_SCISSOR_TEST);
    // Needs target_height and clip_rectangle, which the initializers have set. It comes before
    // glClear, which obeys the scissor: only pixels inside the clip are cleared.
    apply_clip();
    gl_api.glEnable(GL_BLEND);
    gl_api.glBlendEquation(GL_FUNC_ADD);
    // Expects colours already multiplied by their alpha; with a source factor of GL_ONE, others
    // would come out too bright where translucent.
    gl_api.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_api.glClearColor(0, 0, 0, 0);
    gl_api.glClear(GL_COLOR_BUFFER_BIT);
}

gl_render_context::~gl_render_context() {
    gl_api.glActiveTexture(GL_TEXTURE1);
    gl_api.glBindTexture(GL_TEXTURE_2D, 0);
    gl_api.glActiveTexture(GL_TEXTURE0);
    gl_api.glBindTexture(GL_TEXTURE_2D, 0);
    // Destroying a rectangle or line batch draws what it holds, so batches never ended are still
    // drawn: first those stashed by save, then the open ones, with lines below rectangles and the
    // glyphs reset last. data and the GL context must still be alive here.
    saved.clear();
    line_batch.reset();
    rect_batch.reset();
    glyph_batches.reset();
}

rect gl_render_context::transformed(rect const& r) const {
    // The result keeps y down; the flip against target_height is left to the callers. With tx 10
    // and sx 2, an x of 5 becomes 20.
    return {tx + r.x0 * sx, ty + r.y0 * sy, tx + r.x1 * sx, ty + r.y1 * sy};
}

void gl_render_context::apply_clip() {
    int_rect const& c = clip_rectangle;
    // The scissor counts y from the bottom: with height 600, a clip from y 100 to 250 starts at
    // 350 and is 150 high. Clips that do not meet leave p1 before p0; a negative size is a GL
    // error, so it becomes 0 and nothing is drawn.
    gl_api.glScissor(c.p0.x, GLint(target_height) - c.p1.y, std::max(0, c.p1.x - c.p0.x),
                     std::max(0, c.p1.y - c.p0.y));
}

void gl_render_context::fill_rect(rect_style const& style, rect r) {
    // no_texture_slot draws nothing at all, whereas slot 0 means a plain colour.
    if (style.texture == no_texture_slot) return;
    rect t = transformed(r);
    if (style.texture != 0 && (style.source.x0 > style.source.x1 || style.source.y0 > style.source.y1)) return;
    double const s = sx * ui_scale();
    // Only plain rectangles are cut to the clip here. Cutting a textured one's box without its
    // source would squeeze the image into what is left, so that is left to the scissor.
    if (style.texture == 0) {
        t.x0 = std::max(t.x0, double(clip_rectangle.p0.x));
        t.y0 = std::max(t.y0, double(clip_rectangle.p0.y));
        t.x1 = std::min(t.x1, double(clip_rectangle.p1.x));
        t.y1 = std::min(t.y1, double(clip_rectangle.p1.y));
    }
    double const bottom = target_height - t.y1, top = target_height - t.y0;
    if (rect_batch) {
        rect_batch->add(style, t.x0, bottom, t.x1, top, s);
    } else {
        // The destructor flushes at the end of this block, so the rectangle is drawn before
        // fill_rect returns.
        gl_rect_batch once(data);
        once.add(style, t.x0, bottom, t.x1, top, s);
    }
}

namespace {

// An ARGB word as premultiplied floats.
void set_argb_uniform(gl_program& p, char const* name, uint32_t argb) {
    // Red sits in bits 16 to 23 here but in the low byte for set_uniform_color: 0xFFFF0000 is
    // opaque red here and opaque blue there.
    float const a = float(argb >> 24) / 255;
    p.set_uniform(name, float(argb >> 16 & 0xFF) / 255 * a, float(argb >> 8 & 0xFF) / 255 * a,
                  float(argb & 0xFF) / 255 * a, a);
}

}  // namespace

void gl_render_context::draw_bordered_rect(uint32_t fill, border_style& borders, rect r, float radius_tl,
                                           float radius_tr, float radius_br, float radius_bl) {
    bool const rounded = radius_tl != 0 || radius_tr != 0 || radius_br != 0 || radius_bl != 0;
    bool const bordered = borders.has_visible_border();
    gl_program& p = data.program(rounded ? (bordered ? gl_rect_rounded_bordered : gl_rect_rounded)
                                         : (bordered ? gl_rect_bordered : gl_rect));
    rect const snapped = snap_rect(transformed(r));
    auto const k = float(sx);
    p.use();
    // Sent as top left, top right, bottom left, bottom right, while the parameters have bottom
    // right third.
    if (rounded) p.set_uniform("radii", radius_tl * k, radius_tr * k, radius_bl * k, radius_br * k);
    if (bordered) {
        p.set_uniform("borders", borders.widths[0] * k, borders.widths[1] * k, borders.widths[2] * k,
                      borders.widths[3] * k);
        set_argb_uniform(p, "border_color_top", borders.colours[0]);
        set_argb_uniform(p, "border_color_right", borders.colours[1]);
        set_argb_uniform(p, "border_color_bottom", borders.colours[2]);
        set_argb_uniform(p, "border_color_left", borders.colours[3]);
    }
    // This is the lower left corner with y up: with height 600, a rectangle from y 100 to 150 is
    // placed at 450.
    p.set_uniform("position", float(snapped.x0), float(target_height - snapped.y1));
    p.set_uniform("size", float(snapped.x1 - snapped.x0), float(snapped.y1 - snapped.y0));
    p.set_uniform_color("tint", fill, true);
    data.draw_quad();
}

void gl_render_context::draw_checkerboard(uint32_t one, uint32_t two, rect r, float cell) {
    rect const snapped = snap_rect(transformed(r));
    gl_program& p = data.program(gl_checkerboard);
    p.use();
    p.set_uniform("position", float(snapped.x0), float(target_height - snapped.y1));
    p.set_uniform("size", float(snapped.x1 - snapped.x0), float(snapped.y1 - snapped.y0));
    p.set_uniform_color("front_color", one, false);
    p.set_uniform_color("back_color", two, false);
    p.set_uniform("checkerboard_size", cell);
    data.draw_quad();
}

void gl_render_context::fill_gradient(uint32_t one, uint32_t two, rect r, double x1, double y1, double x2,
                                      double y2) {
    rect const t = transformed(r);
    gl_program& p = data.program(gl_gradient);
    p.use();
    p.set_uniform("position", float(t.x0), float(target_height - t.y1));
    p.set_uniform("size", float(t.x1 - t.x0), float(t.y1 - t.y0));
    // to_device flips y as well, so both points are in the same space as position.
    vec2 const p1 = to_device(x1, y1), p2 = to_device(x2, y2);
    p.set_uniform("point1", float(p1.x), float(p1.y));
    p.set_uniform_color("color1", one, true);
    p.set_uniform("point2", float(p2.x), float(p2.y));
    p.set_uniform_color("color2", two, true);
    data.draw_quad();
}

void gl_render_context::draw_line(line_style const& style, double x0, double y0, double x1, double y1) {
    vec2 p0 = to_device(x0, y0), p1 = to_device(x1, y1);
    // Straight lines get whole-pixel end points; the curves of draw_bezier_line keep their
    // fractions.
    p0 = {std::round(p0.x), std::round(p0.y)};
    p1 = {std::round(p1.x), std::round(p1.y)};
    if (line_batch) {
        line_batch->add_line(style, p0, p1);
    } else {
        gl_line_batch once(data, sx);
        once.add_line(style, p0, p1);
    }
}

void gl_render_context::draw_bezier_line(line_style const& style, double x0, double y0, double c1x, double c1y,
                                         double c2x, double c2y, double x1, double y1) {
    vec2 const p0 = to_device(x0, y0), p1 = to_device(c1x, c1y), p2 = to_device(c2x, c2y), p3 = to_device(x1, y1);
    if (line_batch) {
        line_batch->add_bezier(style, p0, p1, p2, p3);
    } else {
        // With sx as the batch's scale, widths and segment counts follow the zoom: 20 segments at
        // scale 2, and 128 from 12.8 up.
        gl_line_batch once(data, sx);
        once.add_bezier(style, p0, p1, p2, p3);
    }
}

void gl_render_context::fill_polygon(vec2 const* points, unsigned count, uint32_t fill, uint32_t stroke,
                                     uint32_t corner_kind, float stroke_width, float corner_radius) {
    double const k = sx;
    double const w = k * stroke_width, r = k * corner_radius;
    // An opaque stroke in the fill's own colour is left out. A translucent one is kept even when
    // the colours match, because blending it over drawn pixels changes them.
    bool const outlined = w > 0 && !(stroke >> 24 == 255 && stroke == fill);
    std::vector<vec2> list;
    list.reserve(count);
    // Reading from last to first reverses the winding, which matters because face culling is on
    // and goes by winding. Testing before the decrement makes a count of 0 end at once.
    for (unsigned i = count; i-- > 0;) list.push_back(to_device(points[i].x, points[i].y));
    // A radius of 0 keeps the corners sharp: rounding or cutting by 0 would
    // repeat every corner, and the outline offset from repeated points
    // collapses onto the polygon.
    if (corner_kind == corner_rounded && r > 0) {
        // The second argument grows with the scale in whole steps: 3 at scale 1 or 1.5, 4 at scale
        // 2.
        list = round_polygon_corners(list, unsigned(k + 2), r);
    } else if (corner_kind == corner_cut && r > 0) {
        list = bevel_polygon_corners(list, r);
    }
    if (list.size() < 3) return;
    std::vector<vec2> const ring = outlined ? offset_polygon(list, w) : std::vector<vec2>{};
    // Both runs of vertices share one buffer indexed by 16 bits.
    if (list.size() + ring.size() > max_triangulated_points) {
        // Static, so the message is logged once per process, however many such polygons come.
        static bool logged = false;
        if (!logged) CORVANE_LOG_HERE << "OpenGL: a polygon of " << list.size() << " points is too large to draw";
        logged = true;
        return;
    }
    // Room for both runs is asked for before the first upload, because the ring goes in behind the
    // polygon after the fill has been drawn.
    data.ensure_dynamic_vertices(list.size() + ring.size());
    gl_program& p = data.program(gl_polygon);
    p.use();
    data.bind_dynamic_vertices();
    std::vector<uint16_t> const triangles = triangulate_polygon(list);
    data.upload_points(list.data(), list.size(), 0);
    data.upload_indices(triangles.data(), triangles.size());
    p.set_uniform_color("tint", fill, true);
    // The fill has to be drawn before the strip's indices are uploaded, since draw_indexed takes a
    // count and no offset.
    data.draw_indexed(GL_TRIANGLES, triangles.size());
    if (!outlined) return;
    std::vector<uint16_t> const strip = outline_strip_indices(list, ring);
    // With 4 corners in list, the ring begins at vertex 4.
    data.upload_points(ring.data(), ring.size(), list.size());
    data.upload_indices(strip.data(), strip.size());
    p.set_uniform_color("tint", stroke, true);
    data.draw_indexed(GL_TRIANGLE_STRIP, strip.size());
}

void gl_render_context::translate(double dx, double dy) {
    // The shift is in current units: at scale 2, a dx of 10 moves 20 pixels. scale leaves tx and
    // ty alone, so shapes grow around the current origin.
    tx += sx * dx;
    ty += sy * dy;
}

void gl_render_context::scale(double fx, double fy) {
    sx *= fx;
    sy *= fy;
}

void gl_render_context::clip_rect(rect r) {
    rect const t = transformed(r);
    // Converting a double beyond the range of int32_t is undefined, so huge rectangles are brought
    // to the limits first.
    auto saturate = [](double v) {
        return int32_t(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                                  double(std::numeric_limits<int32_t>::max())));
    };
    // The clip can only shrink here; restore brings back a wider one. Low edges go down and high
    // edges up, so 10.4 to 20.2 becomes 10 to 21 and partly covered pixels stay in.
    clip_rectangle.p0.x = std::max(clip_rectangle.p0.x, saturate(std::floor(t.x0)));
    clip_rectangle.p0.y = std::max(clip_rectangle.p0.y, saturate(std::floor(t.y0)));
    clip_rectangle.p1.x = std::min(clip_rectangle.p1.x, saturate(std::ceil(t.x1)));
    clip_rectangle.p1.y = std::min(clip_rectangle.p1.y, saturate(std::ceil(t.y1)));
    // The scissor acts when a batch is drawn, not when it is filled, so shapes queued earlier in
    // an open batch come under this clip too.
    apply_clip();
}

void gl_render_context::save(bool keep_batches) {
    saved_state& state = saved.emplace_back();
    state.tx = tx;
    state.ty = ty;
    state.sx = sx;
    state.sy = sy;
    state.clip = clip_rectangle;
    if (!keep_batches) {
        // The moves leave the three pointers empty, so calls up to restore draw at once or open
        // batches of their own. The flag guards the other case: with batches kept, restore must
        // not assign the state's empty pointers, as that would end the open batches early.
        state.stashed = true;
        state.glyphs = std::move(glyph_batches);
        state.rects = std::move(rect_batch);
        state.lines = std::move(line_batch);
    }
}

void gl_render_context::restore() {
    if (saved.empty()) return;
    saved_state& state = saved.back();
    tx = state.tx;
    ty = state.ty;
    sx = state.sx;
    sy = state.sy;
    if (state.stashed) {
        // Assigning destroys a batch begun since the save and still open. Rectangles and lines in
        // it are drawn at that moment, still under the inner clip, because apply_clip runs last.
        glyph_batches = std::move(state.glyphs);
        rect_batch = std::move(state.rects);
        line_batch = std::move(state.lines);
    }
    clip_rectangle = state.clip;
    saved.pop_back();
    apply_clip();
}

bool gl_render_context::get_pixel_buffer(pixel_buffer* out) {
    // Direct access to pixels is refused: the caller gets null and false.
    out->pixels = nullptr;
    return false;
}

namespace {

template <class B, class... A>
void begin_batch(std::unique_ptr<B>& batch, A&&... make_with) {
    if (batch) {
        // A nested begin shares the open batch and ignores its arguments; only the begin that
        // makes the batch uses them.
        ++batch->nesting;
    } else {
        batch = std::make_unique<B>(std::forward<A>(make_with)...);
    }
}

template <class B>
void end_batch(std::unique_ptr<B>& batch) {
    if (!batch) return;
    // nesting starts at 1, so after two begins the first end brings 2 down to 1 and the second
    // destroys the batch, which draws it. An end without a begin does nothing.
    if (batch->nesting < 2) {
        batch.reset();
    } else {
        --batch->nesting;
    }
}

}  // namespace

void gl_render_context::begin_glyph_batch() { begin_batch(glyph_batches, *this); }
void gl_render_context::end_glyph_batch() { end_batch(glyph_batches); }
void gl_render_context::begin_rect_batch() { begin_batch(rect_batch, data); }
void gl_render_context::end_rect_batch() { end_batch(rect_batch); }
// The batch keeps the sx of the outermost begin. A later scale call moves end points but does not
// change widths, so the scale has to be set first.
void gl_render_context::begin_line_batch() { begin_batch(line_batch, data, sx); }
void gl_render_context::end_line_batch() { end_batch(line_batch); }

void gl_render_context::draw_glyphs(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags,
                                    double x, double y) {
    draw_glyph_run(0, font, colour, run, flags, x, y, 0, 0);
}

void gl_render_context::draw_glyphs_faded(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags,
                                          double x, double y, float fade_from, float fade_to) {
    // The limits are x positions in the caller's coordinates, not distances from x: with tx 10 and
    // sx 2, 50 becomes pixel 110.
    draw_glyph_run(1, font, colour, run, flags, x, y, float(tx + fade_from * sx), float(tx + fade_to * sx));
}

void gl_render_context::draw_glyphs_clipped(font_entry* font, uint32_t colour, glyph_run const* run,
                                            uint32_t flags, double x, double y, float clip_x0, float clip_x1) {
    draw_glyph_run(2, font, colour, run, flags, x, y, float(tx + clip_x0 * sx), float(tx + clip_x1 * sx));
}

void gl_render_context::draw_glyph_run(int mode, font_entry* font, uint32_t colour, glyph_run const* run,
                                       uint32_t flags, double x, double y, float z, float w) {
    if (!font || !font->has_font() || !run) return;
    vec2 const pen = to_device(x, y);
    // Unlike in gl_rect_batch, alpha is not multiplied in here: 0x800000FF gives 1, 0, 0, 0.502.
    float const rgba[4] = {float(colour & 0xFF) / 255, float(colour >> 8 & 0xFF) / 255,
                           float(colour >> 16 & 0xFF) / 255, float(colour >> 24) / 255};
    bool const skip_colour = (flags & 1) != 0;
    if (glyph_batches) {
        // Mode 0 is a plain run, 1 a faded and 2 a clipped one; z and w carry the two limits in
        // pixels and are 0 for a plain run.
        glyph_batches->batch_for(font, mode).add(run, skip_colour, screen_subpixel_order, rgba, pen, z, w);
    } else {
        make_glyph_batch(*this, font, mode)->add(run, skip_colour, screen_subpixel_order, rgba, pen, z, w);
    }
}
