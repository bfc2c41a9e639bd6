#pragma once
// The per-format decoders behind decode_image. Each returns false for data
// it cannot read or that exceeds its pixel limit.

#include <cstddef>

#include "render/decoded_image.h"

bool decode_png_image(unsigned char const* data, size_t size, decoded_image* out);
bool decode_jpeg_image(unsigned char const* data, size_t size, decoded_image* out);
bool decode_gif_image(unsigned char const* data, size_t size, decoded_image* out);
bool decode_webp_image(unsigned char const* data, size_t size, decoded_image* out);
// PNG and BMP entries; the largest entry wins.
bool decode_ico_image(unsigned char const* data, size_t size, decoded_image* out);
// Binary PGM and PPM.
bool decode_pnm_image(unsigned char const* data, size_t size, decoded_image* out);
// BMP, TGA, PSD and HDR.
bool decode_fallback_image(unsigned char const* data, size_t size, decoded_image* out);
