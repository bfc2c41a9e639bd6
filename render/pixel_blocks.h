#pragma once
// Blocks of ARGB pixel words (premultiplied, alpha high, blue low); strides
// count pixels. A product by a fraction of 255 is ((x * k * 257 + 257) >> 16)
// throughout, which is exact at 0 and 255.

#include <cstdint>

inline uint32_t scale_by_255ths(uint32_t x, uint32_t k) { return (x * k * 257 + 257) >> 16; }

void copy_pixels(uint32_t* destination, int destination_stride, int dx, int dy, uint32_t const* source,
                 int source_stride, int sx, int sy, int width, int height);
// Premultiplied source over destination.
void blend_pixels(uint32_t* destination, int destination_stride, int dx, int dy, uint32_t const* source,
                  int source_stride, int sx, int sy, int width, int height);
// The same with Cairo's rounding of the products, t = x * k + 128 then
// (t + t / 256) / 256, so that the pixels equal those a Cairo fill writes.
void blend_pixels_as_cairo(uint32_t* destination, int destination_stride, int dx, int dy, uint32_t const* source,
                           int source_stride, int sx, int sy, int width, int height);
void fill_pixels(uint32_t* destination, int destination_stride, int dx, int dy, int width, int height,
                 uint32_t word);

// An opaque pixel's colour at alpha a, premultiplied: laid back over what
// was drawn on it, it fades that drawing out by a / 255.
inline uint32_t faded_pixel(uint32_t p, uint32_t a) {
    uint32_t faded = a << 24;
    for (int shift = 0; shift < 24; shift += 8) faded |= scale_by_255ths(p >> shift & 0xff, a) << shift;
    return faded;
}

// One premultiplied pixel over another.
uint32_t blend_pixel(uint32_t source, uint32_t destination);
