#pragma once
// The software render context: draws into 32-bit premultiplied ARGB pixels
// in memory (a window's pixel buffer, an off-screen buffer or a texture
// slot's pixels). Shapes, images and gradients go through the raster
// canvas; opaque pixel-aligned fills and squiggles are written straight
// into the pixels.

#include <deque>
#include <memory>

#include "render/raster_canvas.h"
#include "render/render_context.h"

class texture_loader;

class skia_render_context : public px_render_context {
public:
    // The target's pixels stay the caller's. subpixel_order takes Cairo's
    // values (0 default, 1 RGB, 2 BGR, 3 vertical RGB, 4 vertical BGR).
    skia_render_context(texture_loader* loader, pixel_buffer const& target, int_rect clip, int subpixel_order,
                        double device_scale);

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
    bool is_gpu() override { return false; }

    int subpixel_order() const { return screen_subpixel_order; }
    texture_loader* textures() const { return loader; }

private:
    struct saved_state {
        double tx, ty, sx, sy;
        int_rect clip;
    };

    vec2 map(double x, double y) const { return {x * sx + tx, y * sy + ty}; }
    rect map(rect const& r) const;
    void fill_texture(rect_style const& style, rect const& r);
    void draw_border_runs(border_style const& borders, rect const& r, double const radii[4]);
    void fill_device_pixels(int_rect area, uint32_t argb);
    // A premultiplied colour over the pixels, rounded as Cairo rounds.
    void blend_device_pixels(int_rect area, uint32_t premultiplied);

    texture_loader* loader;
    pixel_buffer target;
    std::unique_ptr<raster_canvas> canvas;
    double tx = 0, ty = 0, sx = 1, sy = 1;
    int_rect clip_rectangle;
    int screen_subpixel_order;
    double scale_of_device;
    std::deque<saved_state> saved;
};
