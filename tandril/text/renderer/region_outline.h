#pragma once
// The outline of one region as a polygon: the rows it covers, one span a
// row, joined into one clockwise shape with steps where rows differ in
// width. Selections and outlined regions are drawn from it.

#include <vector>

#include "render/geometry.h"

struct row_span {
    // The row's top.
    double y;
    float x0;
    float x1;
};

// How far the outline stands off the spans: above and left by `b`, below
// by `a`. Even border widths split evenly; odd ones put the extra pixel
// below. Without a border the shape reaches one pixel further down.
struct outline_offsets {
    double a;
    double b;
};
outline_offsets outline_offsets_for(bool outline, int border_width);

// Clockwise from the first span's top-left; `row_height` is a full row.
// Points on one line with the two before them are merged.
std::vector<vec2> region_outline(std::vector<row_span> const& spans, double row_height, outline_offsets offsets);
