#pragma once
// The font chooser's size in points.

#include <cstdint>

// A Pango size (1024 units a point) as whole points, or 0 when it is below
// 4 or above 100 points.
int32_t font_points_from_pango(int pango_size);
