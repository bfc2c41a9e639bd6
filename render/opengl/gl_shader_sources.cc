/*
 * Holds the GLSL texts for rectangles, checkerboards, glyphs, lines, curves, polygons and
 * gradients. One text serves several programs: macros such as ROUNDED or STIPPLED switch parts on,
 * and both stages of a program need matching macros for their inputs and outputs to agree. The
 * texts carry no #version line and do not define these variant macros, so both have to be put in
 * front when compiling. Batched kinds read their data from the instances buffer texture, where the
 * TEXELS count must match the layout the uploader writes.
 */
#include "render/opengl/gl_shader_sources.h"

// Positions are device pixels with the origin at the bottom-left; every
// vertex text ends by mapping its view position onto clip space.

char const* const rect_vertex_source = R"GLSL(
layout(location = 0) in vec2 a_position;
uniform vec2 viewport;
uniform vec2 position;
uniform vec2 size;
out vec2 local;

void main() {
    local = a_position * size;
    vec2 view = position + local;
    gl_Position = vec4(view / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Colours a rectangle with optional rounded corners and borders. decorate judges one point: side
// tells on which side of a line it lies, which splits the borders along their mitres and picks out
// the corner triangles beyond the chord of each arc. There the outer edge is a circle and the
// inner one an ellipse with radii reduced by the border widths, so radius 10 with borders 4 and 2
// leaves 6 by 8. radii run top-left, top-right, bottom-left, bottom-right; borders run top, right,
// bottom, left. main averages eight points per pixel, so three outside a rounded corner leave 5/8
// of the tint.
char const* const rect_fragment_source = R"GLSL(
in vec2 local;
uniform vec2 size;
uniform vec4 tint;
#ifdef ROUNDED
uniform vec4 radii;
#endif
#ifdef BORDERED
uniform vec4 borders;
uniform vec4 border_color_left;
uniform vec4 border_color_top;
uniform vec4 border_color_right;
uniform vec4 border_color_bottom;
#endif
out vec4 frag_color;

float side(vec2 a, vec2 b, vec2 p) { return (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x); }

float inside_box(vec2 low, vec2 high, vec2 p) {
    return step(low.x, p.x) * step(low.y, p.y) * (1.0 - step(high.x, p.x)) * (1.0 - step(high.y, p.y));
}

vec4 decorate(vec4 c, vec2 p) {
    vec2 top_left = vec2(0.0, size.y);
    vec2 top_right = size;
    vec2 bottom_left = vec2(0.0);
    vec2 bottom_right = vec2(size.x, 0.0);
#ifdef BORDERED
    float top = borders.x, right = borders.y, bottom = borders.z, left = borders.w;
    vec2 inner_size = size - vec2(right + left, top + bottom);
    vec2 inner_offset = vec2(left, bottom);
    vec2 inner_position = p - inner_offset;
    vec2 inner_center = inner_offset + inner_size / 2.0;
    vec2 inner_top_left = inner_offset + vec2(0.0, inner_size.y);
    vec2 inner_top_right = inner_offset + inner_size;
    vec2 inner_bottom_left = inner_offset;
    vec2 inner_bottom_right = inner_offset + vec2(inner_size.x, 0.0);
    float on_top = step(inner_center.y, p.y);
    float on_right = step(inner_center.x, p.x);
    float on_bottom = 1.0 - on_top;
    float on_left = 1.0 - on_right;
    float on_top_left = on_top * on_left;
    float on_top_right = on_top * on_right;
    float on_bottom_left = on_bottom * on_left;
    float on_bottom_right = on_bottom * on_right;
    vec4 top_color = on_top * border_color_top + on_bottom_left * border_color_left +
                     on_bottom_right * border_color_right;
    vec4 bottom_color = on_bottom * border_color_bottom + on_top_left * border_color_left +
                        on_top_right * border_color_right;
    vec2 clip0 = on_top_left * top_left + on_bottom_left * bottom_left + on_top_right * inner_top_right +
                 on_bottom_right * inner_bottom_right;
    vec2 clip1 = on_top_left * inner_top_left + on_bottom_left * inner_bottom_left + on_top_right * top_right +
                 on_bottom_right * bottom_right;
    vec4 border_color = mix(top_color, bottom_color, step(0.0, side(clip0, clip1, p)));
    float distance_from_inner = length(max(max(-inner_position, inner_position - inner_size), 0.0));
    vec4 unrounded = mix(c, border_color, 1.0 - step(distance_from_inner, 0.0));
#endif
#ifdef ROUNDED
    float r0 = radii.x, r1 = radii.y, r2 = radii.z, r3 = radii.w;
    vec2 tl_lower = top_left - vec2(0.0, r0), tl_upper = top_left + vec2(r0, 0.0);
    vec2 tr_upper = top_right - vec2(r1, 0.0), tr_lower = top_right - vec2(0.0, r1);
    vec2 bl_lower = bottom_left + vec2(r2, 0.0), bl_upper = bottom_left + vec2(0.0, r2);
    vec2 br_upper = bottom_right + vec2(0.0, r3), br_lower = bottom_right - vec2(r3, 0.0);
    float tl_box = inside_box(tl_lower, tl_upper, p);
    float tr_box = inside_box(top_right - vec2(r1), top_right, p);
    float bl_box = inside_box(bottom_left, bottom_left + vec2(r2), p);
    float br_box = inside_box(br_lower, br_upper, p);
#ifdef BORDERED
    tl_lower.x += left;
    tl_upper.y -= top;
    tr_upper.y -= top;
    tr_lower.x -= right;
    bl_upper.x += left;
    bl_lower.y += bottom;
    br_upper.x -= right;
    br_lower.y += bottom;
    float tl_outside = max(step(left, r0), step(top, r0));
    float tr_outside = max(step(top, r1), step(right, r1));
    float bl_outside = max(step(left, r2), step(bottom, r2));
    float br_outside = max(step(right, r3), step(bottom, r3));
#else
    float tl_outside = 1.0, tr_outside = 1.0, bl_outside = 1.0, br_outside = 1.0;
#endif
    float tl = max(step(side(tl_lower, tl_upper, p), 0.0), 1.0 - tl_outside) * tl_box;
    float tr = max(step(side(tr_upper, tr_lower, p), 0.0), 1.0 - tr_outside) * tr_box;
    float bl = max(step(side(bl_lower, bl_upper, p), 0.0), 1.0 - bl_outside) * bl_box;
    float br = max(step(side(br_upper, br_lower, p), 0.0), 1.0 - br_outside) * br_box;
    float in_corner = clamp(tl + tr + bl + br, 0.0, 1.0);
    float radius = tl * r0 + tr * r1 + bl * r2 + br * r3;
    vec2 centre = tl * (top_left + vec2(r0, -r0)) + tr * (top_right - vec2(r1)) + bl * (bottom_left + vec2(r2)) +
                  br * (bottom_right + vec2(-r3, r3));
    float d = length(centre - p);
#endif
#if defined(ROUNDED) && defined(BORDERED)
    vec2 corner_border = on_top_left * vec2(left, top) + on_top_right * vec2(right, top) +
                         on_bottom_left * vec2(left, bottom) + on_bottom_right * vec2(right, bottom);
    vec2 inner_radii = max(vec2(radius) - corner_border, 0.0);
    vec2 offset = p - centre;
    float inner = step(offset.x * offset.x / (inner_radii.x * inner_radii.x) +
                       offset.y * offset.y / (inner_radii.y * inner_radii.y), 1.0);
    float on_ring = (1.0 - inner) * step(d, radius);
    vec4 rounded = inner * c + on_ring * border_color;
    return mix(unrounded, rounded, in_corner);
#elif defined(ROUNDED)
    return c * (1.0 - step(radius, d) * in_corner);
#elif defined(BORDERED)
    return unrounded;
#else
    return c;
#endif
}

void main() {
#if defined(ROUNDED) || defined(BORDERED)
    vec4 sum = decorate(tint, local + vec2(-0.375, 0.125)) + decorate(tint, local + vec2(-0.125, 0.375)) +
               decorate(tint, local + vec2(0.125, 0.375)) + decorate(tint, local + vec2(0.375, 0.375)) +
               decorate(tint, local + vec2(-0.125, -0.125)) + decorate(tint, local + vec2(-0.375, -0.375)) +
               decorate(tint, local + vec2(0.375, -0.125)) + decorate(tint, local + vec2(0.375, -0.375));
    frag_color = sum / 8.0;
#else
    frag_color = tint;
#endif
}
)GLSL";

// Each instance is a tint, a box (x, y, width, height) and, when TEXTURED, a source rectangle in
// texture pixels; instance 4 of a textured batch thus starts at texel 12. Without REPEAT the
// source corner belongs to the box's bottom-left and the coordinates interpolate directly. With
// REPEAT the wrapping has to happen per fragment, since wrapped values cannot be interpolated
// between corners, so the raw position, box size and source are handed on.
char const* const filled_rect_vertex_source = R"GLSL(
layout(location = 0) in vec2 a_position;
uniform vec2 viewport;
uniform samplerBuffer instances;
#ifdef TEXTURED
#define TEXELS 3
uniform vec2 texture_size;
#ifdef REPEAT
out vec2 v_local;
flat out vec2 v_instance_size;
flat out vec4 v_source;
#else
out vec2 v_uv;
#endif
#else
#define TEXELS 2
#endif
flat out vec4 v_tint;

void main() {
    int base = gl_InstanceID * TEXELS;
    v_tint = texelFetch(instances, base);
    vec4 box = texelFetch(instances, base + 1);
    vec2 view = box.xy + a_position * box.zw;
#ifdef TEXTURED
    vec4 source = texelFetch(instances, base + 2);
#ifdef REPEAT
    v_local = a_position * box.zw;
    v_instance_size = box.zw;
    v_source = source;
#else
    v_uv = (source.xy + a_position * source.zw) / texture_size;
#endif
#endif
    gl_Position = vec4(view / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// With REPEAT, tiles are laid from the box's top-left corner and the source is counted from the
// image's top row. The last flip is needed because the textures are stored bottom row first. In a
// box 100 high with a 16 by 16 tile filling its texture, the point (20, 90) is 10 below the top;
// it wraps to (4, 10), giving (0.25, 0.625) and, after the flip, (0.25, 0.375).
char const* const filled_rect_fragment_source = R"GLSL(
flat in vec4 v_tint;
#ifdef TEXTURED
uniform sampler2D tex;
uniform vec2 texture_size;
#ifdef REPEAT
in vec2 v_local;
flat in vec2 v_instance_size;
flat in vec4 v_source;
#else
in vec2 v_uv;
#endif
#endif
out vec4 frag_color;

void main() {
#ifdef TEXTURED
#ifdef REPEAT
    vec2 q = vec2(v_local.x, v_instance_size.y - v_local.y);
    vec2 uv = (v_source.xy + mod(q, v_source.zw)) / texture_size;
    uv.y = 1.0 - uv.y;
#else
    vec2 uv = v_uv;
#endif
    frag_color = v_tint * texture(tex, uv);
#else
    frag_color = v_tint;
#endif
}
)GLSL";

// Shares the rectangle's vertex text, whose local output the fragment text below reads. It must
// stay below rect_vertex_source, since it copies that pointer's value.
char const* const checkerboard_vertex_source = rect_vertex_source;

// Adds the column and row numbers of the cell; an even sum takes front_color, an odd one
// back_color. With cells of 8, the point (20, 5) is in column 2, row 0 and is front, while (12, 5)
// is in column 1 and is back. Cells count from the rectangle's bottom-left corner, so the pattern
// moves with it.
char const* const checkerboard_fragment_source = R"GLSL(
in vec2 local;
uniform float checkerboard_size;
uniform vec4 front_color;
uniform vec4 back_color;
out vec4 frag_color;

void main() {
    vec2 uv = local / checkerboard_size;
    float back = mod(floor(uv.x) + floor(uv.y), 2.0);
    frag_color = back * back_color + (1.0 - back) * front_color;
}
)GLSL";

// An instance is three texels: tint, box, then the atlas position in xy and, for FADED and
// CLIPPED, two view x values in zw. texture_size is a single number, so the atlas is square.
// SUBPIXEL_INTERP moves the quad to a whole pixel and widens it by one, because a glyph at a
// fractional x touches one more column: x 10.25 and width 8 become a quad from 10 to 19, with
// 10.25, 18.25 and 0.25 handed on.
char const* const glyph_vertex_source = R"GLSL(
layout(location = 0) in vec2 a_position;
uniform vec2 viewport;
uniform float texture_size;
uniform samplerBuffer instances;
flat out vec4 v_tint;
out vec2 v_uv;
#if defined(FADED) || defined(CLIPPED) || defined(SUBPIXEL_INTERP)
out float v_view_x;
#endif
#if defined(FADED) || defined(CLIPPED)
flat out vec2 v_extra;
#endif
#ifdef SUBPIXEL_INTERP
flat out vec3 v_subpixel;  // left edge, right edge, fraction
#endif

void main() {
    int base = gl_InstanceID * 3;
    v_tint = texelFetch(instances, base);
    vec4 box = texelFetch(instances, base + 1);
    vec4 atlas = texelFetch(instances, base + 2);
    float x = box.x;
    float width = box.z;
#ifdef SUBPIXEL_INTERP
    v_subpixel = vec3(x, x + width, x - floor(x));
    x = floor(x);
    width += 1.0;
#endif
#if defined(FADED) || defined(CLIPPED)
    v_extra = atlas.zw;
#endif
    vec2 extent = vec2(width, box.w);
    v_uv = (atlas.xy + a_position * extent) / texture_size;
    vec2 view = vec2(x, box.y) + a_position * extent;
#if defined(FADED) || defined(CLIPPED) || defined(SUBPIXEL_INTERP)
    v_view_x = view.x;
#endif
    gl_Position = vec4(view / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// The default build writes a colour and a separate alpha per channel for dual-source blending;
// NO_THREE_CHANNEL_ALPHA has one output and takes green as the coverage of all channels.
// SUBPIXEL_INTERP blends each texel with its left neighbour by the fraction, and the step calls
// drop the sample that would fall outside the glyph. For a glyph from 10.25 to 18.25, the pixel at
// 10.5 gets 0.75 of the first column and the one at 18.5 gets 0.25 of the last. FADED goes from
// full to nothing between its two x values; CLIPPED cuts hard at them.
char const* const glyph_fragment_source = R"GLSL(
#if defined(COLORED) && defined(SUBPIXEL_INTERP)
#error Cannot be colored and subpixel interpolated
#endif
uniform sampler2D tex;
uniform float texture_size;
flat in vec4 v_tint;
in vec2 v_uv;
#if defined(FADED) || defined(CLIPPED) || defined(SUBPIXEL_INTERP)
in float v_view_x;
#endif
#if defined(FADED) || defined(CLIPPED)
flat in vec2 v_extra;
#endif
#ifdef SUBPIXEL_INTERP
flat in vec3 v_subpixel;
#endif
#ifdef NO_THREE_CHANNEL_ALPHA
out vec4 frag_color;
#else
layout(location = 0, index = 0) out vec4 frag_color;
layout(location = 0, index = 1) out vec4 frag_alpha;
#endif

void main() {
    vec4 colour;
    vec4 alpha;
#if defined(COLORED)
    colour = texture(tex, v_uv) * v_tint.a;
    alpha = vec4(colour.a);
#elif defined(SUBPIXEL_INTERP)
    vec4 s1 = texture(tex, v_uv) * step(ceil(v_view_x), v_subpixel.y);
    vec4 s2 = texture(tex, v_uv - vec2(1.0 / texture_size, 0.0)) * step(v_subpixel.x, floor(v_view_x));
    colour = v_tint;
    alpha = mix(s1, s2, v_subpixel.z) * v_tint.a;
#else
    colour = v_tint;
    alpha = texture(tex, v_uv) * v_tint.a;
#endif
#ifdef FADED
    alpha *= 1.0 - smoothstep(v_extra.x, v_extra.y, v_view_x);
#endif
#ifdef CLIPPED
    alpha *= step(v_extra.x, v_view_x) * step(v_view_x, v_extra.y);
#endif
#ifdef NO_THREE_CHANNEL_ALPHA
    frag_color = colour * alpha.g;
#else
    frag_color = colour;
    frag_alpha = alpha;
#endif
}
)GLSL";

// Texels 1 and 2 hold a 2 by 3 matrix, by columns, that carries the unit square onto the line's
// quad, so any slant costs no more than a level line. The two floats left in texel 2 are the width
// and length SQUIGGLE needs. STIPPLED adds a fourth texel: length, dash offset, period and on
// length. The position is divided by the period here, so one whole unit is one dash cycle.
// ANTIALIAS is refused because this text has no v_local_x for the fragment stage.
char const* const line_vertex_source = R"GLSL(
#ifdef ANTIALIAS
#error Not supported for regular lines
#endif
layout(location = 0) in vec2 a_position;
uniform vec2 viewport;
uniform samplerBuffer instances;
#ifdef STIPPLED
#define TEXELS 4
out float v_stipple_position;
flat out vec2 v_stipple;  // period, on length
#else
#define TEXELS 3
#endif
#ifdef SQUIGGLE
out vec2 v_line_position;
flat out float v_width;
#endif
flat out vec4 v_tint;

void main() {
    int base = gl_InstanceID * TEXELS;
    v_tint = texelFetch(instances, base);
    vec4 m0 = texelFetch(instances, base + 1);
    vec4 m1 = texelFetch(instances, base + 2);
    vec2 view = mat3x2(m0.xy, m0.zw, m1.xy) * vec3(a_position, 1.0);
#ifdef SQUIGGLE
    v_width = m1.z;
    v_line_position = vec2(a_position.x * m1.w, a_position.y * m1.z);
#endif
#ifdef STIPPLED
    vec4 stipple = texelFetch(instances, base + 3);
    v_stipple_position = (stipple.y + a_position.x * stipple.x) / stipple.z;
    v_stipple = stipple.zw;
#endif
    gl_Position = vec4(view / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Draws a cubic curve as a strip. The grid's x over segments is the curve parameter t, and its y
// picks the side, pushed out from the curve along the normal of the derivative. segments must
// equal the count given to the draw call, or the strip stops short of the end point or runs past
// it. ANTIALIAS widens each side by half a pixel to leave room for the soft edge, but hands on the
// true width. Dashes advance with t, not with distance along the curve, so their length varies
// where the curve speeds up.
char const* const bezier_vertex_source = R"GLSL(
layout(location = 0) in vec2 a_position;
uniform vec2 viewport;
uniform uint segments;
uniform samplerBuffer instances;
#ifdef STIPPLED
#define TEXELS 5
out float v_stipple_position;
flat out vec2 v_stipple;
#else
#define TEXELS 4
#endif
#ifdef ANTIALIAS
out float v_local_x;
flat out float v_width;
#endif
flat out vec4 v_tint;

void main() {
    int base = gl_InstanceID * TEXELS;
    v_tint = texelFetch(instances, base);
    vec4 first = texelFetch(instances, base + 1);
    vec4 second = texelFetch(instances, base + 2);
    float width = texelFetch(instances, base + 3).x;
    vec2 p0 = first.xy, p1 = first.zw, p2 = second.xy, p3 = second.zw;
    float t = a_position.x / float(segments);
    float u = 1.0 - t;
    vec2 point = p0 * u * u * u + 3.0 * p1 * u * u * t + 3.0 * p2 * u * t * t + p3 * t * t * t;
    vec2 tangent = -3.0 * p0 * u * u + 3.0 * p1 * (1.0 - 4.0 * t + 3.0 * t * t) +
                   3.0 * p2 * (2.0 * t - 3.0 * t * t) + 3.0 * p3 * t * t;
    vec2 normal = vec2(-tangent.y, tangent.x);
    float half_width = width / 2.0;
#ifdef ANTIALIAS
    half_width += 0.5;
    v_width = width;
#endif
    float local_x = (2.0 * a_position.y - 1.0) * half_width;
#ifdef ANTIALIAS
    v_local_x = local_x;
#endif
    vec2 view = point + local_x * normalize(normal);
#ifdef STIPPLED
    vec4 stipple = texelFetch(instances, base + 4);
    v_stipple_position = (stipple.y + t * stipple.x) / stipple.z;
    v_stipple = stipple.zw;
#endif
    gl_Position = vec4(view / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Serves both straight lines and curves. With period 6 and on length 4, a fraction of 0.5 is below
// 0.667 and drawn, while 0.833 falls in the gap. SQUIGGLE draws a zigzag band squiggle_width high
// and needs a line wider than that: width 3 and squiggle_width 1 put the band at 2 to 3 for x 0.5,
// at 0 to 1 for x 2.5 and back up at x 4.5. ANTIALIAS gives half coverage at the true edge, full
// half a pixel inside and none half a pixel outside.
char const* const line_fragment_source = R"GLSL(
flat in vec4 v_tint;
#ifdef STIPPLED
in float v_stipple_position;
flat in vec2 v_stipple;
#endif
#ifdef SQUIGGLE
uniform float squiggle_width;
in vec2 v_line_position;
flat in float v_width;
#endif
#ifdef ANTIALIAS
in float v_local_x;
flat in float v_width;
#endif
out vec4 frag_color;

void main() {
    vec4 colour = v_tint;
#ifdef STIPPLED
    colour *= 1.0 - step(v_stipple.y / v_stipple.x, fract(v_stipple_position));
#endif
#ifdef SQUIGGLE
    float period = v_width - squiggle_width;
    float y = abs(period - mod(v_line_position.x - 0.5, 2.0 * period));
    colour *= step(abs(y + squiggle_width / 2.0 - v_line_position.y), squiggle_width / 2.0);
#endif
#ifdef ANTIALIAS
    float distance = v_width / 2.0 - abs(v_local_x);
    colour *= smoothstep(-0.5, 0.5, distance);
#endif
    frag_color = colour;
}
)GLSL";

// Takes points already in view pixels, unlike the texts that stretch a grid, so callers must
// convert them before the upload.
char const* const polygon_vertex_source = R"GLSL(
layout(location = 0) in vec2 a_position;
uniform vec2 viewport;

void main() { gl_Position = vec4(a_position / viewport * 2.0 - 1.0, 0.0, 1.0); }
)GLSL";

// One tint covers the whole draw, so a fill and an outline in different colours need separate
// draws.
char const* const polygon_fragment_source = R"GLSL(
uniform vec4 tint;
out vec4 frag_color;

void main() { frag_color = tint; }
)GLSL";

// Hands on the view position rather than one local to the rectangle, because the gradient's end
// points are compared with it and must be in the same y-up pixels.
char const* const gradient_vertex_source = R"GLSL(
layout(location = 0) in vec2 a_position;
uniform vec2 viewport;
uniform vec2 position;
uniform vec2 size;
out vec2 v_view;

void main() {
    v_view = position + a_position * size;
    gl_Position = vec4(v_view / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Projects the pixel onto the line between the points and divides by its length: with points 100
// apart, a pixel 25 along gets a quarter of color2. The clamp extends the end colours beyond both
// points.
char const* const gradient_fragment_source = R"GLSL(
in vec2 v_view;
uniform vec2 point1;
uniform vec4 color1;
uniform vec2 point2;
uniform vec4 color2;
out vec4 frag_color;

void main() {
    float span = length(point2 - point1);
    // Coinciding points have no direction: the far colour fills.
    if (span == 0.0) {
        frag_color = color2;
        return;
    }
    vec2 direction = (point2 - point1) / span;
    float t = clamp(dot(v_view - point1, direction) / span, 0.0, 1.0);
    frag_color = mix(color1, color2, t);
}
)GLSL";
