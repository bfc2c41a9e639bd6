/*
 * Decodes binary PGM and PPM files. Width, height and the maximum sample value are read in turn
 * through a shared position, which then marks where the samples begin. The samples are scaled to 8
 * bits and stored as opaque words, grey repeated in all three channels.
 */
#include <cctype>

#include "render/decode_image.h"
#include "render/image_decoders.h"

namespace {

// Skips whitespace and "#" comments, then reads a decimal number of at
// most seven digits; false when there is none.
bool read_number(unsigned char const* data, size_t size, size_t* at, uint32_t* out) {
    while (*at < size && (std::isspace(data[*at]) || data[*at] == '#')) {
        if (data[*at] == '#')
            while (*at < size && data[*at] != '\n') ++*at;
        else
            ++*at;
    }
    uint32_t value = 0;
    // Up to eight digits are consumed so that an overlong number is refused, not split in two;
    // eight digits still fit in 32 bits.
    int digits = 0;
    while (*at < size && std::isdigit(data[*at]) && digits < 8) value = value * 10 + (data[(*at)++] - '0'), ++digits;
    if (digits == 0 || digits > 7) return false;
    *out = value;
    return true;
}

}  // namespace

// Binary PGM (P5) and PPM (P6), samples of one or two bytes scaled to
// 0..255.
bool decode_pnm_image(unsigned char const* data, size_t size, decoded_image* out) {
    if (size < 3 || data[0] != 'P' || (data[1] != '5' && data[1] != '6')) return false;
    int channels = data[1] == '6' ? 3 : 1;
    size_t at = 2;
    uint32_t width, height, maxval;
    if (!read_number(data, size, &at, &width) || !read_number(data, size, &at, &height) ||
        !read_number(data, size, &at, &maxval))
        return false;
    // Exactly one whitespace byte ends the header; whatever follows it is sample data, even if it
    // looks like a space.
    if (width == 0 || height == 0 || maxval == 0 || maxval > 65535 || at >= size || !std::isspace(data[at]))
        return false;
    ++at;
    size_t bytes = maxval > 255 ? 2 : 1;
    uint64_t pixels = uint64_t(width) * height;
    // Capping the pixel count first keeps the product from overflowing. The second test guarantees
    // input for every read below.
    if (pixels > fallback_pixel_limit || pixels * channels * bytes > size - at) return false;
    out->pixels.resize(pixels);
    unsigned char const* in = data + at;
    for (uint32_t& pixel : out->pixels) {
        uint32_t c[3];
        for (int k = 0; k < channels; ++k) {
            // Two-byte samples are stored high byte first.
            uint32_t v = bytes == 2 ? uint32_t(in[0]) << 8 | in[1] : in[0];
            in += bytes;
            // Rounds to nearest: 50 out of 100 gives (12750 + 50) / 100 = 128.
            c[k] = (v * 255 + maxval / 2) / maxval;
            // A sample may exceed the declared maximum.
            if (c[k] > 255) c[k] = 255;
        }
        if (channels == 1) c[1] = c[2] = c[0];
        pixel = 0xff000000u | c[0] << 16 | c[1] << 8 | c[2];
    }
    out->width = static_cast<int32_t>(width);
    out->height = static_cast<int32_t>(height);
    out->has_alpha = false;
    return true;
}
