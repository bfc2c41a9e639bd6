/*
 * Collects straight lines, squiggles and Bezier curves as floats in one array per kind, and draws
 * each array with its own GL program. add_line and add_bezier build an instance, append stores it
 * and first flushes a full array, and flush draws what remains. Drawing therefore follows the
 * order of kinds, not the order of calls.
 */
#include "render/opengl/gl_line_batch.h"

#include <algorithm>
#include <cmath>

#include "render/opengl/gl_errors.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_programs.h"
#include "render/opengl/gl_render_data.h"
#include "render/opengl/gl_tables.inc"

namespace {

// Floats per instance and the program of each kind, in flush order.
struct kind_info {
    unsigned floats;
    unsigned program;
    bool is_curve;
};

// Indexed by kind, so the rows must keep the enum's order. The float counts must match what
// add_line and add_bezier push, because flush_kind divides by them to get the number of instances.
kind_info const kind_table[] = {
    {12, gl_line, false},
    {16, gl_line_stippled, false},
    {12, gl_line_squiggle, false},
    {16, gl_bezier_line_antialiased, true},
    {16, gl_bezier_line, true},
    {20, gl_bezier_line_antialiased_stippled, true},
    {20, gl_bezier_line_stippled, true},
};

// Red sits in the lowest byte and alpha in the highest: 0x800000FF gives about (0.502, 0, 0,
// 0.502).
std::vector<float> premultiplied(uint32_t colour) {
    float const a = float(colour >> 24) / 255;
    return {float(colour & 0xFF) / 255 * a, float(colour >> 8 & 0xFF) / 255 * a, float(colour >> 16 & 0xFF) / 255 * a,
            a};
}

vec2 bezier_point(vec2 p0, vec2 p1, vec2 p2, vec2 p3, double t) {
    double const u = 1 - t;
    return {p0.x * u * u * u + 3 * p1.x * u * u * t + 3 * p2.x * u * t * t + p3.x * t * t * t,
            p0.y * u * u * u + 3 * p1.y * u * u * t + 3 * p2.y * u * t * t + p3.y * t * t * t};
}

}  // namespace

// Scale 1.5 gives 15 segments; from 12.8 upwards the cap of 128 holds.
unsigned gl_line_batch::curve_segments() const { return std::min(unsigned(batch_scale * 10), 128u); }

void gl_line_batch::append(kind k, std::vector<float> const& instance) {
    std::vector<float>& array = arrays[k];
    if (array.size() / kind_table[k].floats >= gl_line_batch_limit) flush_kind(k);
    array.insert(array.end(), instance.begin(), instance.end());
}

void gl_line_batch::add_line(line_style const& style, vec2 p0, vec2 p1) {
    if (style.kind > line_squiggle) return;
    double const dx = p1.x - p0.x, dy = p1.y - p0.y;
    double const length = std::hypot(dx, dy);
    // No direction, so no normal: nothing to draw.
    if (length == 0) return;
    auto const w = float(std::round(style.width * batch_scale));
    double const nx = -dy / length, ny = dx / length;
    // Steps back half the width along the normal to a corner of the line's box. From (10, 20) to
    // (110, 20) with w = 2 the normal is (0, 1), so the corner is (10, 19) and the width vector
    // (0, 2) covers y from 19 to 21.
    double const tx = p0.x - std::round(nx * w / 2), ty = p0.y - std::round(ny * w / 2);
    std::vector<float> instance = premultiplied(style.colour);
    bool const is_squiggle = style.kind == line_squiggle;
    // Four colour floats and these eight make the 12 of a solid line or squiggle; the last two are
    // zero unless it is a squiggle.
    instance.insert(instance.end(), {float(dx), float(dy), float(w * nx), float(w * ny), float(tx), float(ty),
                                     is_squiggle ? w : 0.0f, is_squiggle ? float(length) : 0.0f});
    // Four more floats bring a stippled line to 16. Dashes scale with the line width: w = 2 and
    // dash {3, 1} give a period of 8 with a first part of 6.
    if (style.kind == line_stippled)
        instance.insert(instance.end(), {float(length), 0, w * (style.dash[0] + style.dash[1]), w * style.dash[0]});
    append(style.kind == line_solid ? solid : style.kind == line_stippled ? stippled : squiggle, instance);
}

void gl_line_batch::add_bezier(line_style const& style, vec2 p0, vec2 p1, vec2 p2, vec2 p3) {
    auto const w = float(std::round(style.width * batch_scale));
    std::vector<float> instance = premultiplied(style.colour);
    // The three zeros pad the instance to 16 floats.
    instance.insert(instance.end(), {float(p0.x), float(p0.y), float(p1.x), float(p1.y), float(p2.x), float(p2.y),
                                     float(p3.x), float(p3.y), w, 0, 0, 0});
    bool const antialiased = style.antialias == 1;
    if (style.kind == line_stippled) {
        // Summed chords approximate the arc length that the dashes are laid along; on a bend they
        // come out slightly short.
        double length = 0;
        vec2 previous = p0;
        // Six chords between the points at t = 0, 1/6, ..., 1.
        for (int i = 1; i <= 6; ++i) {
            vec2 const point = bezier_point(p0, p1, p2, p3, i / 6.0);
            length += std::hypot(point.x - previous.x, point.y - previous.y);
            previous = point;
        }
        instance.insert(instance.end(), {float(length), float(p0.y * batch_scale),
                                         w * (style.dash[0] + style.dash[1]), w * style.dash[0]});
        append(antialiased ? curve_antialiased_stippled : curve_stippled, instance);
    } else {
        append(antialiased ? curve_antialiased : curve, instance);
    }
}

void gl_line_batch::flush_kind(kind k) {
    std::vector<float>& array = arrays[k];
    if (array.empty()) return;
    kind_info const& info = kind_table[k];
    gl_program& p = data.program(info.program);
    p.use();
    gl_api.glActiveTexture(GL_TEXTURE0);
    data.upload_instances(data.loader().line_instances, array.data(), array.size() * sizeof(float));
    p.set_uniform("instances", 0);
    unsigned const count = unsigned(array.size() / info.floats);
    if (info.is_curve) {
        // The program and the draw call must get the same segment count, so both take it from
        // curve_segments.
        p.set_uniform("segments", curve_segments());
        data.draw_strip_instances(count, curve_segments());
    } else {
        if (k == squiggle) p.set_uniform("squiggle_width", float(std::round(batch_scale)));
        data.draw_quad_instances(count);
    }
    array.clear();
    gl_api.glBindTexture(GL_TEXTURE_2D, 0);
}

// Kinds that filled up earlier were partly drawn by append; empty arrays return at once, so
// flushing twice in a row draws nothing more.
void gl_line_batch::flush() {
    for (int k = 0; k < kinds; ++k) flush_kind(kind(k));
    check_gl_error_when_debugging();
}
