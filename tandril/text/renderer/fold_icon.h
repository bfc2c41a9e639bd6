#pragma once
// The icon drawn on a fold placeholder: which image and at what size, by
// the font height, and its texture, loaded once for the process.

#include <cstdint>

struct fold_icon_size {
    int width;
    int height;
};

fold_icon_size fold_icon_size_for(double font_height);
char const* fold_icon_path_for(double font_height);

// The loaded icon's texture slot, or no_texture_slot while it loads or
// when it could not be read.
uint32_t fold_icon_texture(double font_height);
