#pragma once
// Plane geometry in logical units (doubles) and device pixels (integers).
// Rectangles are left, top, right, bottom and are never normalised.

#include <cstdint>

struct vec2 {
    double x = 0;
    double y = 0;
};

struct rect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

struct int_point {
    int32_t x = 0;
    int32_t y = 0;
};

// The bottom-right corner is exclusive.
struct int_rect {
    int_point p0;
    int_point p1;
};

inline bool operator==(vec2 a, vec2 b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(rect const& a, rect const& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}
inline bool operator==(int_point a, int_point b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(int_rect const& a, int_rect const& b) { return a.p0 == b.p0 && a.p1 == b.p1; }
