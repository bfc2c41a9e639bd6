#include "render/pixel_blocks.h"

#include <algorithm>
#include <cstring>

void copy_pixels(uint32_t* destination, int destination_stride, int dx, int dy, uint32_t const* source,
                 int source_stride, int sx, int sy, int width, int height) {
    if (width <= 0) return;
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + static_cast<long>(dy + row) * destination_stride + dx,
                    source + static_cast<long>(sy + row) * source_stride + sx, sizeof(uint32_t) * width);
}

uint32_t blend_pixel(uint32_t source, uint32_t destination) {
    uint32_t const keep = 255 - (source >> 24);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t const channel = (source >> shift & 0xff) + scale_by_255ths(destination >> shift & 0xff, keep);
        result |= (channel > 255 ? 255 : channel) << shift;
    }
    return result;
}

void blend_pixels(uint32_t* destination, int destination_stride, int dx, int dy, uint32_t const* source,
                  int source_stride, int sx, int sy, int width, int height) {
    for (int row = 0; row < height; ++row) {
        uint32_t* out = destination + static_cast<long>(dy + row) * destination_stride + dx;
        uint32_t const* in = source + static_cast<long>(sy + row) * source_stride + sx;
        for (int column = 0; column < width; ++column) out[column] = blend_pixel(in[column], out[column]);
    }
}

void fill_pixels(uint32_t* destination, int destination_stride, int dx, int dy, int width, int height,
                 uint32_t word) {
    if (width <= 0 || height <= 0) return;
    // One row word by word, the others copied from it: copies run at
    // memory speed where a loop of word stores does not.
    uint32_t* first = destination + static_cast<long>(dy) * destination_stride + dx;
    std::fill(first, first + width, word);
    for (int row = 1; row < height; ++row)
        std::memcpy(first + static_cast<long>(row) * destination_stride, first, sizeof(uint32_t) * width);
}
