#pragma once
// Straight lines and cubic Bezier curves queued as instances, one array per
// kind (solid, stippled and squiggle lines; curves plain or antialiased,
// each solid or stippled), up to 1024 a kind per draw call. Points are in
// view space (device pixels, y up).

#include <vector>

#include "render/geometry.h"
#include "render/render_context.h"

class gl_render_data;

inline constexpr unsigned gl_line_batch_limit = 1024;

class gl_line_batch {
public:
    // `scale` turns widths into pixels and sets the curves' segment count.
    gl_line_batch(gl_render_data& data, double scale) : data(data), batch_scale(scale) {}
    ~gl_line_batch() { flush(); }
    gl_line_batch(gl_line_batch const&) = delete;
    gl_line_batch& operator=(gl_line_batch const&) = delete;

    void add_line(line_style const& style, vec2 p0, vec2 p1);
    void add_bezier(line_style const& style, vec2 p0, vec2 p1, vec2 p2, vec2 p3);
    void flush();

    // min(10 per unit of scale, 128).
    unsigned curve_segments() const;

    int nesting = 1;

private:
    enum kind { solid, stippled, squiggle, curve_antialiased, curve, curve_antialiased_stippled, curve_stippled, kinds };

    void append(kind k, std::vector<float> const& instance);
    void flush_kind(kind k);

    gl_render_data& data;
    double batch_scale;
    std::vector<float> arrays[kinds];
};
