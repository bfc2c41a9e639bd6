#pragma once
// The font of a text control's popup rows and texts: face, size in pixels,
// rendering flags and a packed text colour.

#include <cstdint>
#include <string>

struct popup_font {
    std::string face;
    float size = 0;
    uint32_t flags = 0;
    uint32_t colour = 0;
};
