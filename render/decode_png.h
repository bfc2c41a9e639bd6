#pragma once
// PNG bytes to premultiplied ARGB words, rows width * 4 bytes rounded up
// to 16. Palette and grey images are expanded. Logs "invalid file" for
// anything libpng refuses or that exceeds the pixel limit.

#include <cstddef>
#include <cstdint>
#include <memory>

struct decoded_png {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // bytes
    bool has_alpha = false;
    std::unique_ptr<uint32_t[]> pixels;
};

inline constexpr uint64_t png_pixel_limit = 33554432;

// Textures stop at png_pixel_limit; whole-image decoding passes a larger
// limit.
bool decode_png(unsigned char const* data, size_t size, decoded_png* out, uint64_t pixel_limit = png_pixel_limit);
