// Reads arbitrary bytes as an icon file: no crash, no sanitizer report, no
// read outside the data, and a success gives width x height pixels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/image_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // An exact copy, so a read past the end is a heap overflow.
    std::vector<uint8_t> copy(data, data + size);
    decoded_image image;
    if (decode_ico_image(copy.data(), copy.size(), &image)) {
        if (image.width <= 0 || image.height <= 0) std::abort();
        if (image.pixels.size() != size_t(image.width) * image.height) std::abort();
    }
    return 0;
}
