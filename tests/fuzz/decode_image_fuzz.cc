// Decodes arbitrary bytes through every image decoder: no crash, no
// sanitizer report, and a success always gives width x height premultiplied
// pixels within the fallback's pixel limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/decode_image.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    bool has_alpha = false;
    if (decode_image(data, size, &pixels, &width, &height, &has_alpha)) {
        if (width <= 0 || height <= 0 || uint64_t(width) * height > fallback_pixel_limit) std::abort();
        if (pixels.size() != size_t(width) * height) std::abort();
        for (uint32_t p : pixels) {
            uint32_t a = p >> 24;
            if ((p >> 16 & 0xff) > a || (p >> 8 & 0xff) > a || (p & 0xff) > a) std::abort();
            if (!has_alpha && a != 255) std::abort();
        }
    }
    return 0;
}
