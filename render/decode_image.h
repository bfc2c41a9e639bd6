#pragma once
// Whole image files of many formats to premultiplied ARGB words, rows
// packed: PNG, JPEG, GIF (first frame), WebP and ICO through their own
// decoders, and BMP, TGA, PSD, PPM, PGM and HDR (and anything too large for
// the first) through the fallback. Corrupt or hostile data gives false.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// By extension, ignoring ASCII case.
bool is_supported_image_file(std::string const& path);

// Leaves the outputs alone on failure.
bool decode_image(unsigned char const* data, size_t size, std::vector<uint32_t>* pixels, int32_t* width,
                  int32_t* height, bool* has_alpha = nullptr);

// Images of more pixels than this are refused by the first decoders...
inline constexpr uint64_t image_pixel_limit = 33554432;
// ...and these by the fallback.
inline constexpr uint64_t fallback_pixel_limit = 268435456;
