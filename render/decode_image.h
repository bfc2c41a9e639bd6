#pragma once
// Whole image files of many formats to premultiplied ARGB words, rows
// packed: PNG, JPEG, GIF (first frame), WebP, ICO, PPM and PGM through
// their own decoders, BMP, TGA, PSD and HDR through the fallback. Corrupt
// or hostile data gives false.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// By extension, ignoring ASCII case.
bool is_supported_image_file(std::string const& path);

// Leaves the outputs alone on failure.
bool decode_image(unsigned char const* data, size_t size, std::vector<uint32_t>* pixels, int32_t* width,
                  int32_t* height, bool* has_alpha = nullptr);

// WebP and icons stop at this many pixels...
inline constexpr uint64_t image_pixel_limit = 33554432;
// ...PNG, JPEG, GIF, PPM, PGM and the fallback formats at this many.
inline constexpr uint64_t fallback_pixel_limit = 268435456;
