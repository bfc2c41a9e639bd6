#pragma once
// What one of decode_image's decoders hands back.

#include <cstdint>
#include <vector>

struct decoded_image {
    std::vector<uint32_t> pixels;  // premultiplied ARGB words, rows packed
    int32_t width = 0;
    int32_t height = 0;
    bool has_alpha = false;
};
