#include <webp/decode.h>

#include <algorithm>

#include "render/decode_image.h"
#include "render/image_decoders.h"
#include "render/premultiply.h"

bool decode_webp_image(unsigned char const* data, size_t size, decoded_image* out) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) return false;
    if (features.width <= 0 || features.height <= 0 ||
        uint64_t(features.width) * uint64_t(features.height) > image_pixel_limit)
        return false;
    std::vector<uint32_t> pixels(size_t(features.width) * features.height);
    // RGBA bytes, premultiplied here by the same rule as every decoder.
    std::vector<uint8_t> rgba(pixels.size() * 4);
    if (!WebPDecodeRGBAInto(data, size, rgba.data(), rgba.size(), features.width * 4)) return false;
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = premultiplied_argb(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
    out->pixels = std::move(pixels);
    out->width = features.width;
    out->height = features.height;
    // The header's alpha flag is a hint: a lossless stream without it can
    // still carry translucent pixels.
    out->has_alpha = features.has_alpha != 0 ||
                     std::any_of(out->pixels.begin(), out->pixels.end(), [](uint32_t p) { return p >> 24 != 255; });
    return true;
}
