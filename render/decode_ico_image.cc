/*
 * Decodes an icon file by choosing the directory entry with the largest area and decoding only
 * that one. The entry's bytes are either a complete PNG, passed on to the PNG decoder, or a
 * headerless bitmap unpacked here. The multi-byte fields are little-endian and are put together
 * byte by byte, so they need no alignment.
 */
#include <cstring>

#include "render/decode_image.h"
#include "render/image_decoders.h"
#include "render/premultiply.h"

namespace {

uint32_t read16(unsigned char const* p) { return p[0] | uint32_t(p[1]) << 8; }
uint32_t read32(unsigned char const* p) { return read16(p) | read16(p + 2) << 16; }

// A device-independent bitmap without its file header: 32-bit BGRA, 24-bit
// or 1-, 4- and 8-bit palette rows, bottom-up and twice the icon's height,
// the AND mask's rows after the colour rows.
bool decode_dib(unsigned char const* data, size_t size, decoded_image* out) {
    if (size < 40) return false;
    uint32_t header = read32(data);
    int32_t width = static_cast<int32_t>(read32(data + 4));
    int32_t doubled = static_cast<int32_t>(read32(data + 8));
    uint32_t bits = read16(data + 14), compression = read32(data + 16), colours_used = read32(data + 32);
    if (header < 40 || header > size || compression != 0 || width <= 0 || width > 4096 || doubled <= 0 ||
        doubled > 8192)
        return false;
    // The stored height counts colour and mask rows together, so 64 means a 32-pixel icon. A
    // stored 1 halves to 0 and is refused by the next check.
    int32_t height = doubled / 2;
    if (height <= 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    // A zero colour count means a full palette: 16 entries at 4 bits.
    size_t palette_size = bits <= 8 ? (colours_used ? colours_used : 1u << bits) : 0;
    if (palette_size > 256) return false;
    unsigned char const* palette = data + header;
    size_t pixel_offset = header + palette_size * 4;
    // Rows are padded to 4 bytes: 17 pixels at 24 bits take 51 bytes and are stored as 52.
    size_t row_bytes = (size_t(width) * bits + 31) / 32 * 4;
    size_t mask_row_bytes = (size_t(width) + 31) / 32 * 4;
    if (pixel_offset + row_bytes * height > size) return false;
    // The colour rows must be complete, but the mask may be missing or cut short; it is then
    // ignored altogether.
    bool has_mask = pixel_offset + (row_bytes + mask_row_bytes) * height <= size;
    out->pixels.assign(size_t(width) * height, 0);
    bool any_alpha = false;
    for (int32_t y = 0; y < height; ++y) {
        // The file's last row is the top of the image.
        unsigned char const* row = data + pixel_offset + row_bytes * (height - 1 - y);
        unsigned char const* mask = data + pixel_offset + row_bytes * height + mask_row_bytes * (height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t r, g, b, a = 255;
            if (bits == 32) {
                b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2], a = row[4 * x + 3];
                any_alpha = any_alpha || a != 0;
            } else if (bits == 24) {
                b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            } else {
                size_t bit = size_t(x) * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and
                // takes the high half of the byte; x = 1 shifts by 0 and takes the low half.
                uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A short palette can leave indices without an entry; they take entry 0 rather
                // than reading beyond the palette.
                if (index >= palette_size) index = 0;
                b = palette[4 * index], g = palette[4 * index + 1], r = palette[4 * index + 2];
            }
            // A set mask bit means transparent. At 32 bits the pixel's own alpha decides, unless
            // the pass below finds it unused.
            if (has_mask && bits != 32 && (mask[x / 8] >> (7 - x % 8) & 1)) a = 0;
            out->pixels[size_t(y) * width + x] = premultiplied_argb(r, g, b, a);
        }
    }
    // A 32-bit image whose alpha is all zero leans on its mask instead.
    if (bits == 32 && !any_alpha) {
        // The colours are read from the file again, because the first pass has already multiplied
        // them by an alpha of 0.
        for (int32_t y = 0; y < height; ++y) {
            unsigned char const* row = data + pixel_offset + row_bytes * (height - 1 - y);
            unsigned char const* mask = data + pixel_offset + row_bytes * height + mask_row_bytes * (height - 1 - y);
            for (int32_t x = 0; x < width; ++x) {
                bool clear = has_mask && (mask[x / 8] >> (7 - x % 8) & 1);
                uint32_t a = clear ? 0 : 255;
                out->pixels[size_t(y) * width + x] =
                    premultiplied_argb(row[4 * x + 2], row[4 * x + 1], row[4 * x], a);
            }
        }
    }
    out->width = width;
    out->height = height;
    out->has_alpha = true;
    return true;
}

}  // namespace

bool decode_ico_image(unsigned char const* data, size_t size, decoded_image* out) {
    if (size < 6 || read16(data) != 0 || read16(data + 2) != 1) return false;
    uint32_t count = read16(data + 4);
    if (count == 0 || 6 + size_t(count) * 16 > size) return false;
    // The largest entry, by its directory size (0 meaning 256).
    uint32_t best = count, best_area = 0;
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char const* e = data + 6 + i * 16;
        uint32_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        // Only a strictly larger area replaces the choice, so the first of equal entries wins. An
        // area is at least 1, so best is a valid index after the loop.
        if (w * h > best_area) best_area = w * h, best = i;
    }
    unsigned char const* e = data + 6 + best * 16;
    uint32_t length = read32(e + 8), offset = read32(e + 12);
    // Testing offset first keeps size - offset from wrapping around. Eight bytes are the least the
    // signature comparison below needs.
    if (offset > size || length > size - offset || length < 8) return false;
    unsigned char const* image = data + offset;
    if (std::memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0) return decode_png_image(image, length, out);
    return decode_dib(image, length, out);
}
