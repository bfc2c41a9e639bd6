#pragma once
// The engine's fonts over the platform's: the generic CSS families map to
// the font layer's generic ones, every face gets the owner's font option
// bits besides bold and italic, and faces are made at the current UI scale.

#include <cstdint>

#include "html/engine_interfaces.h"

namespace minihtml {

// Faces are never made larger than this many px.
inline constexpr float largest_face_size = 512;

class px_font_factory : public font_factory {
public:
    bool has_font(substring family) override;
    font_face* create_face(substring family, unsigned style_bits, float size) override;
    void release_face(font_face* face) override;

    uint32_t font_flags = 0;  // option bits; the two lowest are left for bold and italic
};

}  // namespace minihtml
