// Reads bytes as a ring of points on a small grid (one signed byte per
// coordinate), so repeated, collinear and crossing points are common: the
// triangulation ends, and gives whole triangles over the ring's own indices.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/opengl/triangulate_polygon.h"
#include "tests/fuzz/fuzz_expect.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // Ear clipping is quadratic at worst; longer rings only slow the run.
    if (size > 4000) return 0;
    std::vector<vec2> points;
    for (size_t i = 0; i + 1 < size; i += 2)
        points.push_back({double(int8_t(data[i])), double(int8_t(data[i + 1]))});
    std::vector<uint16_t> const indices = triangulate_polygon(points);
    fuzz_expect(indices.size() % 3 == 0, "whole triangles");
    for (uint16_t i : indices) fuzz_expect(i < points.size(), "indices into the ring");
    return 0;
}
