#pragma once
// How the engine measures text and images: the HTML controls implement
// these over the platform's fonts and textures; tests over fixed metrics.

#include "core/substring.h"

class font_entry;

namespace minihtml {

class font_face {
public:
    virtual ~font_face() = default;
    // Px above and below the baseline, never negative.
    virtual double ascent() = 0;
    virtual double descent() = 0;
    // The advance in px of UTF-8 bytes laid out as one run; additive.
    virtual double text_width(char const* begin, char const* end) = 0;
    // The platform font that draws the face's text; null for faces that only
    // measure.
    virtual font_entry* platform_font() { return nullptr; }
};

// Style bits of a face.
enum : unsigned { face_bold = 1, face_italic = 2 };

class font_factory {
public:
    virtual ~font_factory() = default;
    virtual bool has_font(substring family) = 0;
    // Size in px; null when no face can be made.
    virtual font_face* create_face(substring family, unsigned style_bits, float size) = 0;
    virtual void release_face(font_face* face) = 0;
};

struct image_extent {
    double width = 0;
    double height = 0;
};

class image_loader {
public:
    virtual ~image_loader() = default;
    // The natural size of the image `src` names; 20 x 18 while the loader
    // does not have it.
    virtual image_extent image_size(substring src) = 0;
};

inline constexpr image_extent placeholder_image_size{20, 18};

}  // namespace minihtml
