// Decodes arbitrary bytes as a PNG: no crash, no sanitizer report, and a
// success always within the pixel limit with every row inside its stride.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/decode_png.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    decoded_png png;
    if (decode_png(data, size, &png)) {
        if (png.width <= 0 || png.height <= 0 || uint64_t(png.width) * png.height > png_pixel_limit) std::abort();
        if (png.stride < png.width * 4 || png.stride % 16 != 0 || !png.pixels) std::abort();
        // Every pixel is premultiplied: no colour channel above alpha.
        for (int32_t y = 0; y < png.height; ++y)
            for (int32_t x = 0; x < png.width; ++x) {
                uint32_t p = png.pixels[size_t(y) * (png.stride / 4) + x], a = p >> 24;
                if ((p >> 16 & 0xff) > a || (p >> 8 & 0xff) > a || (p & 0xff) > a) std::abort();
            }
    }
    return 0;
}
