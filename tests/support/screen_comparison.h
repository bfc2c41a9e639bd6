#pragma once
// Two screens of ARGB words compared as the pixel tests do against a
// reference drawn by another library: within a tolerance per channel where
// the reference has an edge (glyphs, antialiased or not), equal elsewhere.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_support {

struct screen_comparison {
    // Pixels whose 3 x 3 neighbourhood in the reference is not one colour.
    size_t edges = 0;
    size_t wrong = 0;
    std::string first_wrong;
};

inline screen_comparison compare_screens(std::vector<uint32_t> const& reference, std::vector<uint32_t> const& other,
                                         int width, int height, int edge_tolerance) {
    screen_comparison result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t const i = static_cast<size_t>(y) * width + x;
            bool flat = true;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                    flat = flat && reference[static_cast<size_t>(ny) * width + nx] == reference[i];
            result.edges += !flat;
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int(other[i] >> shift & 0xff) - int(reference[i] >> shift & 0xff)));
            if (worst <= (flat ? 0 : edge_tolerance)) continue;
            if (result.wrong++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "at (%d, %d): %08x against %08x", x, y, other[i], reference[i]);
                result.first_wrong = text;
            }
        }
    return result;
}

}  // namespace test_support
