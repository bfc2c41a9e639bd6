/*
 * Copies, fills and blends rectangles of 32-bit pixels, row by row, between buffers with their own
 * strides. Both block blends run the same loop and the same per-pixel formula and differ in how a
 * product is rounded. Nothing is clipped, so callers must pass rectangles that lie inside both
 * buffers.
 */
#include "render/pixel_blocks.h"

#include <algorithm>
#include <cstring>

void copy_pixels(uint32_t* destination, int destination_stride, int dx, int dy, uint32_t const* source,
                 int source_stride, int sx, int sy, int width, int height) {
    // A negative width would become a huge size in memcpy. Source and destination rows must not
    // overlap.
    if (width <= 0) return;
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + static_cast<long>(dy + row) * destination_stride + dx,
                    source + static_cast<long>(sy + row) * source_stride + sx, sizeof(uint32_t) * width);
}

namespace {

// Rounds to the nearest: 1 * 200 gives 328, then (328 + 1) >> 8 = 1, where scale_by_255ths gives
// 0.
uint32_t rounded_product(uint32_t x, uint32_t k) {
    uint32_t const t = x * k + 0x80;
    return (t + (t >> 8)) >> 8;
}

template <uint32_t (*product)(uint32_t, uint32_t)>
uint32_t blend_with(uint32_t source, uint32_t destination) {
    uint32_t const keep = 255 - (source >> 24);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Alpha is blended like the colours. The cap matters when a source channel exceeds its
        // alpha: the sum could pass 255 and spill into the next channel.
        uint32_t const channel = (source >> shift & 0xff) + product(destination >> shift & 0xff, keep);
        result |= (channel > 255 ? 255 : channel) << shift;
    }
    return result;
}

template <uint32_t (*blend)(uint32_t, uint32_t)>
void blend_block(uint32_t* destination, int destination_stride, int dx, int dy, uint32_t const* source,
                 int source_stride, int sx, int sy, int width, int height) {
    for (int row = 0; row < height; ++row) {
        uint32_t* out = destination + static_cast<long>(dy + row) * destination_stride + dx;
        uint32_t const* in = source + static_cast<long>(sy + row) * source_stride + sx;
        for (int column = 0; column < width; ++column) out[column] = blend(in[column], out[column]);
    }
}

}  // namespace

uint32_t blend_pixel(uint32_t source, uint32_t destination) { return blend_with<scale_by_255ths>(source, destination); }

void blend_pixels(uint32_t* destination, int destination_stride, int dx, int dy, uint32_t const* source,
                  int source_stride, int sx, int sy, int width, int height) {
    blend_block<blend_pixel>(destination, destination_stride, dx, dy, source, source_stride, sx, sy, width, height);
}

void blend_pixels_as_cairo(uint32_t* destination, int destination_stride, int dx, int dy, uint32_t const* source,
                           int source_stride, int sx, int sy, int width, int height) {
    blend_block<blend_with<rounded_product>>(destination, destination_stride, dx, dy, source, source_stride, sx, sy,
                                             width, height);
}

void fill_pixels(uint32_t* destination, int destination_stride, int dx, int dy, int width, int height,
                 uint32_t word) {
    // Without the height test the first row would be written even for an empty block.
    if (width <= 0 || height <= 0) return;
    // One row word by word, the others copied from it: copies run at
    // memory speed where a loop of word stores does not.
    uint32_t* first = destination + static_cast<long>(dy) * destination_stride + dx;
    std::fill(first, first + width, word);
    for (int row = 1; row < height; ++row)
        std::memcpy(first + static_cast<long>(row) * destination_stride, first, sizeof(uint32_t) * width);
}
