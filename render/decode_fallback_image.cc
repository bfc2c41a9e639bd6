#include <algorithm>

#include "render/decode_image.h"
#include "render/image_decoders.h"
#include "render/premultiply.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBI_NO_STDIO
// Only the formats without a decoder of their own: the maintained PNG, GIF
// and JPEG decoders read large files of theirs too, and these readers
// misbehave on hostile ones.
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PSD
#define STBI_ONLY_HDR
#define STBI_MAX_DIMENSIONS (1 << 24)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

bool decode_fallback_image(unsigned char const* data, size_t size, decoded_image* out) {
    if (size > static_cast<size_t>(INT32_MAX)) return false;
    int len = static_cast<int>(size), width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &width, &height, &channels)) return false;
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > fallback_pixel_limit) return false;
    // None of these formats packs more than 128 pixels into a byte (their
    // run lengths are short); a header claiming more is hostile, and would
    // have us allocate and fill far more than the file could describe.
    if (uint64_t(width) * uint64_t(height) > uint64_t(size) * 128) return false;
    // Radiance values are shown as they are stored, as the other image
    // tools show them, not through a 2.2 display curve. Set once: it is
    // the reader's global.
    static bool const display_as_stored = (stbi_hdr_to_ldr_gamma(1.0f), true);
    (void)display_as_stored;
    // Sixteen-bit samples come back as their high byte.
    stbi_uc* rgba = stbi_load_from_memory(data, len, &width, &height, &channels, 4);
    if (!rgba) return false;
    // The size the load reports, which a hostile file may make differ from
    // what the header probe said.
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > fallback_pixel_limit) {
        stbi_image_free(rgba);
        return false;
    }
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = premultiplied_argb(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
    stbi_image_free(rgba);
    out->pixels = std::move(pixels);
    out->width = width;
    out->height = height;
    // The channel counts these readers report do not say it (every PSD
    // claims four, some TGAs three while carrying alpha): alpha counts when
    // a pixel is not opaque.
    out->has_alpha = std::any_of(out->pixels.begin(), out->pixels.end(),
                                                  [](uint32_t p) { return p >> 24 != 255; });
    return true;
}
