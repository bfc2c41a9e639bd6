/*
 * Decodes a PNG under the larger whole-image limit and copies it into tightly packed rows,
 * dropping the padding that decode_png leaves.
 */
#include <algorithm>

#include "render/decode_image.h"
#include "render/decode_png.h"
#include "render/image_decoders.h"

bool decode_png_image(unsigned char const* data, size_t size, decoded_image* out) {
    decoded_png png;
    if (!decode_png(data, size, &png, fallback_pixel_limit)) return false;
    out->width = png.width;
    out->height = png.height;
    out->has_alpha = png.has_alpha;
    out->pixels.resize(size_t(png.width) * png.height);
    // Holds when the width is a multiple of 4. At width 5 a row spans 32 bytes but uses 20, so
    // rows are copied singly.
    if (png.stride == png.width * 4) {
        std::copy(png.pixels.get(), png.pixels.get() + out->pixels.size(), out->pixels.begin());
        return true;
    }
    for (int32_t y = 0; y < png.height; ++y) {
        uint32_t const* row = png.pixels.get() + size_t(y) * (png.stride / 4);
        std::copy(row, row + png.width, out->pixels.begin() + ptrdiff_t(y) * png.width);
    }
    return true;
}
