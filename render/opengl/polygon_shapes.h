#pragma once
// The corner shaping and outline geometry of filled polygons: rounded and
// cut corners, the ring offset inwards or outwards by the outline width,
// and the strip that joins a polygon to its offset ring. Points are in view
// space; rings are closed (the last point joins the first).

#include <cstdint>
#include <optional>
#include <vector>

#include "render/geometry.h"

// Where the line through a1 and a2 meets the one through b1 and b2; none
// for a degenerate or parallel pair.
std::optional<vec2> intersect_lines(vec2 a1, vec2 a2, vec2 b1, vec2 b2);

// Each corner (second point first, first point last) replaced by an arc of
// `segments` points (two for segments 1) of the radius, cut to half of
// each neighbouring edge. Empty for fewer than three points.
std::vector<vec2> round_polygon_corners(std::vector<vec2> const& points, unsigned segments, double radius);
// Each corner replaced by two points that far along its edges.
std::vector<vec2> bevel_polygon_corners(std::vector<vec2> const& points, double radius);
// Every vertex moved along its edges' left normals by `distance`.
std::vector<vec2> offset_polygon(std::vector<vec2> const& ring, double distance);
// Pairs (ring vertex, polygon vertex) for GL_TRIANGLE_STRIP, with the ring's
// vertices numbered after the polygon's, closed back to the first pair.
std::vector<uint16_t> outline_strip_indices(std::vector<vec2> const& points, std::vector<vec2> const& ring);
