#pragma once
// The UI scale: one process-wide factor between the logical lengths of
// themes and settings and device pixels, 1.0 until start-up sets it. The
// snapping helpers move logical values onto the device-pixel grid and give
// them back in logical units.
//
// Rounding is to the nearest whole pixel with one fixed tie rule: the offset
// is the double just below one half (0.4999999999999998), so 0.5 and 1.5
// round down, 2.5 up (floor(2.5 + c) is 3 in doubles), and negative values
// mirror positive ones. Every caller sees the same pixels for the same
// value, whatever its sign or size.

#include <cmath>

#include "render/geometry.h"

inline double& ui_scale_value() {
    static double scale = 1.0;
    return scale;
}

inline double ui_scale() { return ui_scale_value(); }

// Returns the previous scale. Start-up calls it before any window exists.
inline double set_ui_scale(double scale) {
    double const previous = ui_scale_value();
    ui_scale_value() = scale;
    return previous;
}

// floor(v + c) for v >= 0 (and NaN), ceil(v - c) for v < 0.
inline double round_to_pixel(double v) {
    constexpr double c = 0.4999999999999998;
    return v < 0 ? std::ceil(v - c) : std::floor(v + c);
}

// A logical length in device pixels, rounded; not divided back.
inline double to_device_pixels(double length) { return round_to_pixel(length * ui_scale()); }

inline double pixel_round(double scale, double v) { return round_to_pixel(v * scale) / scale; }
inline vec2 pixel_round(double scale, vec2 p) { return {pixel_round(scale, p.x), pixel_round(scale, p.y)}; }
inline rect pixel_round(double scale, rect const& r) {
    return {pixel_round(scale, r.x0), pixel_round(scale, r.y0), pixel_round(scale, r.x1), pixel_round(scale, r.y1)};
}

inline double pixel_ceil(double scale, double v) { return std::ceil(v * scale) / scale; }
inline vec2 pixel_ceil(double scale, vec2 p) { return {pixel_ceil(scale, p.x), pixel_ceil(scale, p.y)}; }

inline double pixel_floor(double scale, double v) { return std::floor(v * scale) / scale; }
inline rect pixel_floor(double scale, rect const& r) {
    return {pixel_floor(scale, r.x0), pixel_floor(scale, r.y0), pixel_floor(scale, r.x1), pixel_floor(scale, r.y1)};
}

// The smallest pixel-aligned rectangle that holds r.
inline rect pixel_round_out(double scale, rect const& r) {
    return {pixel_floor(scale, r.x0), pixel_floor(scale, r.y0), pixel_ceil(scale, r.x1), pixel_ceil(scale, r.y1)};
}

inline double pixel_round_half_up(double scale, double v) { return std::floor(v * scale + 0.5) / scale; }
inline vec2 pixel_round_half_up(double scale, vec2 p) {
    return {pixel_round_half_up(scale, p.x), pixel_round_half_up(scale, p.y)};
}
