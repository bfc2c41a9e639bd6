#pragma once
// The platform fonts of Linux: shaped with Pango (OpenType features from
// the style flags), rasterised through Cairo, colour glyphs recognised
// through FreeType.

#include <memory>
#include <string>

#include "render/fx_font.h"

// How a font shapes text it has not kept: itemised and shaped line by line
// where that gives what a layout would, or always through a layout (what
// the first is tested against).
enum class pango_shaping { items, layout };

// A font of the family (bold and italic from flags 1 and 2).
std::unique_ptr<fx_font> make_pango_family_font(std::string const& family, uint32_t flags, float pixel_size,
                                                pango_shaping shaping = pango_shaping::items);
// A font of one installed face: its name as family, its weight when not 0,
// italic from flag 2.
std::unique_ptr<fx_font> make_pango_face_font(std::string const& face, int weight, uint32_t flags, float pixel_size);

// A glyph's box at scale s from its ink extents (Cairo's bearings and size)
// and the font's ascent: the origin rounded, halves away from zero; at a
// scale other than 1 grown by 2 ceil(s) (the size by 4 ceil(s)) for a glow.
void scaled_glyph_box(double x_bearing, double y_bearing, double width, double height, double ascent, float s,
                      vec2* origin, vec2* size);

// Pango's font-features text for the style flags: liga, clig and calt on
// unless turned off, then dlig and the stylistic sets that are turned on.
std::string font_feature_settings(uint32_t flags);
