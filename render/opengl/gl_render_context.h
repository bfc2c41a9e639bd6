#pragma once
// The render context of a window painted through OpenGL: made on the stack
// for one paint pass with the window's GL context current, drawing with the
// window's gl_render_data. Callers' coordinates are y down; the GL target
// is device pixels, y up. Rectangles, lines and glyphs are queued while a
// batch of their kind is open; everything else draws at once.

#include <deque>
#include <memory>

#include "render/render_context.h"

class gl_render_data;
class gl_rect_batch;
class gl_line_batch;
class gl_glyph_batch_set;

class gl_render_context : public px_render_context {
public:
    // subpixel_order takes Cairo's values. Clears the clip rectangle to
    // transparent black.
    gl_render_context(gl_render_data& data, int_point clip_top_left, int_point clip_bottom_right, int subpixel_order,
                      double width, double height, double device_scale);
    ~gl_render_context() override;

    void fill_rect(rect_style const& style, rect r) override;
    void draw_bordered_rect(uint32_t fill, border_style& borders, rect r, float radius_tl, float radius_tr,
                            float radius_br, float radius_bl) override;
    void draw_checkerboard(uint32_t one, uint32_t two, rect r, float cell) override;
    void draw_glyphs(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags, double x,
                     double y) override;
    void draw_glyphs_faded(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags, double x,
                           double y, float fade_from, float fade_to) override;
    void draw_glyphs_clipped(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags, double x,
                             double y, float clip_x0, float clip_x1) override;
    void draw_line(line_style const& style, double x0, double y0, double x1, double y1) override;
    void draw_bezier_line(line_style const& style, double x0, double y0, double c1x, double c1y, double c2x,
                          double c2y, double x1, double y1) override;
    void fill_polygon(vec2 const* points, unsigned count, uint32_t fill, uint32_t stroke, uint32_t corner_kind,
                      float stroke_width, float corner_radius) override;
    void fill_gradient(uint32_t one, uint32_t two, rect r, double x1, double y1, double x2, double y2) override;
    void translate(double dx, double dy) override;
    void scale(double fx, double fy) override;
    void clip_rect(rect r) override;
    void save(bool keep_batches) override;
    void restore() override;
    bool get_pixel_buffer(pixel_buffer* out) override;
    vec2 translation() override { return {tx, ty}; }
    vec2 scale_factors() override { return {sx, sy}; }
    int_rect clip() override { return clip_rectangle; }
    double device_scale() override { return scale_of_device; }
    bool is_gpu() override { return true; }
    void begin_glyph_batch() override;
    void end_glyph_batch() override;
    void begin_rect_batch() override;
    void end_rect_batch() override;
    void begin_line_batch() override;
    void end_line_batch() override;

    // A caller point in view space.
    vec2 to_device(double x, double y) const { return {tx + x * sx, target_height - (ty + y * sy)}; }
    int subpixel_order() const { return screen_subpixel_order; }
    gl_render_data& render_data() { return data; }

private:
    struct saved_state {
        double tx, ty, sx, sy;
        int_rect clip;
        bool stashed = false;
        std::unique_ptr<gl_glyph_batch_set> glyphs;
        std::unique_ptr<gl_rect_batch> rects;
        std::unique_ptr<gl_line_batch> lines;
    };

    rect transformed(rect const& r) const;
    void apply_clip();
    void draw_glyph_run(int mode, font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags, double x,
                        double y, float z, float w);

    gl_render_data& data;
    double target_height;
    int_rect clip_rectangle;
    int screen_subpixel_order;
    double scale_of_device;
    double tx = 0, ty = 0, sx, sy;
    std::unique_ptr<gl_glyph_batch_set> glyph_batches;
    std::unique_ptr<gl_rect_batch> rect_batch;
    std::unique_ptr<gl_line_batch> line_batch;
    std::deque<saved_state> saved;
};

// Left and top edges round half down below 2 (1.5 to 1) and away from zero
// from there (2.5 to 3); right and bottom edges round half away from zero.
rect snap_rect(rect const& r);
