/*
 * Captures what drawing code asks for, so that a test can inspect calls instead of pixels. Text,
 * lines and rectangle fills are appended in call order to public vectors, polygons are counted,
 * and other drawing is dropped. The glyph calls share record(), which flattens them into one form.
 * Transforms and clips are ignored, so coordinates are kept just as the caller passed them.
 */
#pragma once
// A render context that records the text and lines it is asked to draw and
// draws nothing.

#include <vector>

#include "render/glyph_run.h"
#include "render/render_context.h"

struct recorded_glyphs {
    font_entry* font;
    uint32_t colour;
    // Copied out of the run, so an entry stays readable after the run is freed; font is kept as a
    // bare pointer.
    std::vector<positioned_glyph> glyphs;
    float width;
    double x, y;
    // When false, fade_from and fade_to are 0 and mean nothing.
    bool faded;
    float fade_from, fade_to;
};

struct recorded_line {
    line_style style;
    double x0, y0, x1, y1;
};

class recording_render_context : public px_render_context {
public:
    std::vector<recorded_glyphs> texts;
    std::vector<recorded_line> lines;
    std::vector<std::pair<rect, uint32_t>> fills;
    unsigned polygons = 0;

    // Keeps the colour and drops the rest of the style, so a textured fill looks like a plain one.
    void fill_rect(rect_style const& style, rect r) override { fills.emplace_back(r, style.colour); }
    void draw_bordered_rect(uint32_t, border_style&, rect, float, float, float, float) override {}
    void draw_checkerboard(uint32_t, uint32_t, rect, float) override {}
    void draw_glyphs(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t, double x, double y) override {
        record(font, colour, run, x, y, false, 0, 0);
    }
    void draw_glyphs_faded(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t, double x, double y,
                           float fade_from, float fade_to) override {
        record(font, colour, run, x, y, true, fade_from, fade_to);
    }
    void draw_glyphs_clipped(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t, double x, double y,
                             float, float) override {
        // The two trailing floats are dropped, so clipped text is recorded just like draw_glyphs.
        record(font, colour, run, x, y, false, 0, 0);
    }
    void draw_line(line_style const& style, double x0, double y0, double x1, double y1) override {
        lines.push_back({style, x0, y0, x1, y1});
    }
    void draw_bezier_line(line_style const&, double, double, double, double, double, double, double,
                          double) override {}
    void fill_polygon(vec2 const*, unsigned, uint32_t, uint32_t, uint32_t, float, float) override { ++polygons; }
    void fill_gradient(uint32_t, uint32_t, rect, double, double, double, double) override {}
    void translate(double, double) override {}
    void scale(double, double) override {}
    void clip_rect(rect) override {}
    void save(bool) override {}
    void restore() override {}
    // Reports failure without writing to the caller's buffer.
    bool get_pixel_buffer(pixel_buffer*) override { return false; }
    vec2 translation() override { return {}; }
    vec2 scale_factors() override { return {1, 1}; }
    int_rect clip() override { return {}; }
    double device_scale() override { return 1; }
    bool is_gpu() override { return false; }

private:
    void record(font_entry* font, uint32_t colour, glyph_run const* run, double x, double y, bool faded, float from,
                float to) {
        // Reads through run, which must not be null; a count of 0 gives an empty glyph list.
        texts.push_back({font, colour, {run->glyphs(), run->glyphs() + run->count}, run->width, x, y, faded, from, to});
    }
};
