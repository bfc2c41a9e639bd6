#pragma once
// Ear clipping of one ring of points (no holes) into triangles over the
// ring's own vertices, for filling polygons with 16-bit indexed triangles.
// Rings that cross themselves a little are cured or split; what cannot be
// cut is left out rather than drawn wrong.

#include <cstdint>
#include <vector>

#include "render/geometry.h"

// The most points whose positions fit the 16-bit indices.
inline constexpr unsigned max_triangulated_points = 65536;

// Three indices per triangle, into `points`. Empty for fewer than three
// distinct points, for collinear ones, and for more than
// max_triangulated_points (the indices would wrap).
std::vector<uint16_t> triangulate_polygon(std::vector<vec2> const& points);
