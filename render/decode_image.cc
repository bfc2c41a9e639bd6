/*
 * Picks a decoder for an image file by its leading bytes and hands the result to the caller. Data
 * with no known signature goes to the fallback decoder. The file name plays no part in decoding;
 * the extension test is a separate check.
 */
#include "render/decode_image.h"

#include <cstring>

#include "render/image_decoders.h"

namespace {

bool starts_with(unsigned char const* data, size_t size, char const* magic, size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

using decoder = bool (*)(unsigned char const*, size_t, decoded_image*);

decoder first_decoder(unsigned char const* data, size_t size) {
    if (starts_with(data, size, "\x89PNG\r\n\x1a\n", 8)) return decode_png_image;
    if (starts_with(data, size, "\xff\xd8\xff", 3)) return decode_jpeg_image;
    if (starts_with(data, size, "GIF87a", 6) || starts_with(data, size, "GIF89a", 6)) return decode_gif_image;
    // Bytes 4 to 7 hold the RIFF chunk's length, so they are skipped between the two tags.
    if (size >= 12 && starts_with(data, size, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0)
        return decode_webp_image;
    // This signature contains NUL bytes, which is why lengths are passed explicitly.
    if (starts_with(data, size, "\0\0\1\0", 4)) return decode_ico_image;
    if (starts_with(data, size, "P5", 2) || starts_with(data, size, "P6", 2)) return decode_pnm_image;
    return nullptr;
}

}  // namespace

bool is_supported_image_file(std::string const& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "a.png/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (char const* known : {"jpeg", "jpg", "gif", "png", "ico", "bmp", "tga", "psd", "ppm", "pgm", "webp", "hdr"})
        if (ext == known) return true;
    return false;
}

bool decode_image(unsigned char const* data, size_t size, std::vector<uint32_t>* pixels, int32_t* width,
                  int32_t* height, bool* has_alpha) {
    if (!data || size == 0) return false;
    // Decoding goes into a local, so a decoder that fails halfway leaves the caller's outputs
    // untouched.
    decoded_image image;
    decoder first = first_decoder(data, size);
    // A recognised file that its decoder refuses is not retried with the fallback.
    bool ok = first ? first(data, size, &image) : decode_fallback_image(data, size, &image);
    if (!ok) return false;
    *pixels = std::move(image.pixels);
    *width = image.width;
    *height = image.height;
    if (has_alpha) *has_alpha = image.has_alpha;
    return true;
}
