#pragma once
// fx_font: one concrete platform font at one pixel size. It measures,
// shapes text into glyph runs, boxes glyphs and rasterises single glyphs
// into pixel buffers; the glyph caches and the UI fonts work through it.

#include <cstdint>

#include "render/geometry.h"
#include "render/glyph_run.h"
#include "render/render_context.h"

struct font_metrics {
    float ascent = 0;
    float descent = 0;
    float line_gap = 0;
    float height = 0;
};

struct gamma_tables {
    uint8_t to_linear[256];
    uint8_t from_linear[256];
};

// Entry i of the first table is min(255, int(255 (i/255)^p + 0.5)), of the
// second the same with 1/p.
gamma_tables make_gamma_tables(double exponent);

class fx_font {
public:
    virtual ~fx_font() = default;

    virtual uint32_t flags() = 0;
    virtual font_metrics metrics() = 0;
    // A new run (free it with free()) of `length` bytes of UTF-8.
    virtual glyph_run* shape(char const* text, unsigned long length) = 0;
    virtual glyph_run* shape_u32(char32_t const* text, unsigned long count) = 0;
    // The glyph's box relative to the pen at the top of the line box, at
    // scale s.
    virtual void glyph_bounds(uint32_t key, vec2* origin, vec2* size, float s) = 0;
    // Draws the glyph in the colour's red, green and blue (alpha unused) at
    // (x, y) of the buffer, with the line box's top at y.
    virtual void render_glyph(uint32_t key, pixel_buffer& buffer, uint32_t colour, int subpixel_order, double x,
                              double y, float s) = 0;
    // True for bitmap colour glyphs (emoji).
    virtual bool is_color_glyph(uint32_t key) = 0;
    // Whether dark text should be rasterised as inverted coverage.
    virtual bool dark_text_hint() = 0;
    virtual gamma_tables const& gamma() = 0;

    // The advance of "M" and whether "i" advances as far, shaped once.
    float em_width();
    bool is_monospace();

private:
    void probe_em_width();

    float measured_em_width = -1;
    bool monospace = false;
};
