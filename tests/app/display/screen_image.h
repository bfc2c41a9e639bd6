#pragma once
// Screenshots of the private display as import writes them, and counting
// the pixels of one colour in them.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

struct image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// A binary PPM as import writes it.
inline image read_ppm(std::string const& path) {
    image out;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> out.width >> out.height >> max;
    in.get();
    if (magic != "P6" || max != 255 || out.width <= 0 || out.height <= 0) return {};
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    in.read(reinterpret_cast<char*>(out.rgb.data()), std::streamsize(out.rgb.size()));
    return out;
}

// Pixels within 40 of that colour in each channel (antialiased images
// and text come near it), in the columns [left, right).
inline int count_colour(image const& shot, unsigned colour, int left, int right) {
    int found = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = std::max(left, 0); x < right && x < shot.width; ++x) {
            unsigned char const* p = &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(int(p[c]) - int((colour >> (16 - 8 * c)) & 0xff)) <= 40;
            found += near;
        }
    }
    return found;
}

}  // namespace test_support
