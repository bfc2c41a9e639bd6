#pragma once
// The drawing interface of one paint pass, and the style records its calls
// take. Coordinates and lengths are logical; the context maps a point (x, y)
// to the device pixel (x * sx + tx, y * sy + ty) and clips to an int_rect of
// device pixels. Colours are packed (red in the low byte) except the side
// colours of border_style, which are ARGB words.

#include <cstdint>

#include "render/geometry.h"

class font_entry;
struct glyph_run;

// The slot that loading an empty path answers: draws nothing.
inline constexpr uint32_t no_texture_slot = 0xFFFFFFFFu;

struct rect_style {
    rect_style() = default;
    explicit rect_style(unsigned int colour) : colour(colour) {}

    // Plain fills: the fill colour. Textures: r, g and b tint (all 255: no
    // tint), a is the image's opacity.
    uint32_t colour = 0;
    uint32_t texture = 0;  // 0: a plain fill
    uint32_t flags = 0;    // 1: tile the texture, 0: stretch it
    rect source;           // in pixels of the texture's 1x image
};

// A rect_style for a texture: opaque white (no tint) and the whole 1x image
// as source ((0, 0, 0, 0) for a slot not in use).
struct texture_style : rect_style {
    texture_style(int slot, int flags);
    texture_style(unsigned int tint, int slot, int flags);
};

// Sides in the order top, right, bottom, left.
struct border_style {
    uint32_t styles[4] = {};  // only compared: every side draws solid
    float widths[4] = {};
    uint32_t colours[4] = {};  // ARGB words

    bool side_visible(int side) const { return widths[side] > 0 && colours[side] >> 24 != 0; }
    bool has_visible_border() const;
    // Sides of width 0 are ignored; visible sides share colour and style.
    bool is_uniform() const;
};

enum line_kind : uint32_t { line_solid = 0, line_stippled = 1, line_squiggle = 2 };

struct line_style {
    uint32_t colour = 0;
    float width = 1;
    uint8_t antialias = 0;
    uint32_t kind = line_solid;
    float dash[2] = {};  // on and off, in multiples of the drawn width
};

enum polygon_corner : uint32_t { corner_sharp = 0, corner_rounded = 1, corner_cut = 2 };

// Pixels are ARGB words (bytes blue, green, red, alpha in memory); stride in
// pixels.
struct pixel_buffer {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

class px_render_context {
public:
    virtual ~px_render_context() = default;

    virtual void fill_rect(rect_style const& style, rect r) = 0;
    // Borders are drawn inside the rectangle's edge; radii top-left,
    // top-right, bottom-right, bottom-left. May rewrite the record's widths.
    virtual void draw_bordered_rect(uint32_t fill, border_style& borders, rect r, float radius_tl,
                                    float radius_tr, float radius_br, float radius_bl) = 0;
    virtual void draw_checkerboard(uint32_t one, uint32_t two, rect r, float cell) = 0;
    // The run's origin at (x, y); flags bit 0 leaves out colour glyphs.
    virtual void draw_glyphs(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags, double x,
                             double y) = 0;
    virtual void draw_glyphs_faded(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags,
                                   double x, double y, float fade_from, float fade_to) = 0;
    virtual void draw_glyphs_clipped(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags,
                                     double x, double y, float clip_x0, float clip_x1) = 0;
    virtual void draw_line(line_style const& style, double x0, double y0, double x1, double y1) = 0;
    virtual void draw_bezier_line(line_style const& style, double x0, double y0, double c1x, double c1y,
                                  double c2x, double c2y, double x1, double y1) = 0;
    // The stroke runs inside the outline of a polygon listed clockwise on
    // screen.
    virtual void fill_polygon(vec2 const* points, unsigned count, uint32_t fill, uint32_t stroke,
                              uint32_t corner_kind, float stroke_width, float corner_radius) = 0;
    // Colour one at (x1, y1), two at (x2, y2), flat beyond both.
    virtual void fill_gradient(uint32_t one, uint32_t two, rect r, double x1, double y1, double x2,
                               double y2) = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double fx, double fy) = 0;
    // Rounded outward to whole device pixels; the clip never grows.
    virtual void clip_rect(rect r) = 0;
    virtual void save(bool keep_batches) = 0;
    virtual void restore() = 0;
    virtual bool get_pixel_buffer(pixel_buffer* out) = 0;
    virtual vec2 translation() = 0;
    virtual vec2 scale_factors() = 0;
    virtual int_rect clip() = 0;
    virtual double device_scale() = 0;
    virtual uint64_t call_with(uint64_t a, uint64_t b, uint64_t c, uint64_t d,
                               uint64_t (*fn)(px_render_context*, uint64_t, uint64_t, uint64_t, uint64_t)) {
        return fn(this, a, b, c, d);
    }
    virtual bool is_gpu() = 0;
    // Runs of many small draws of one kind; pairs nest. Nothing by default.
    virtual void begin_glyph_batch() {}
    virtual void end_glyph_batch() {}
    virtual void begin_rect_batch() {}
    virtual void end_rect_batch() {}
    virtual void begin_line_batch() {}
    virtual void end_line_batch() {}

    void fill_horizontal_gradient(uint32_t one, uint32_t two, rect r) { fill_gradient(one, two, r, r.x0, r.y0, r.x1, r.y0); }
    void fill_vertical_gradient(uint32_t one, uint32_t two, rect r) { fill_gradient(one, two, r, r.x0, r.y0, r.x0, r.y1); }
};
