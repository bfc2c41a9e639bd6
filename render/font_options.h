#pragma once
// The words of "font_options" settings and the two flag spaces they map to:
// the font style flags of fonts (bold 1, italic 2, no antialiasing 4, grey
// 8, subpixel 16, glow 256, OpenType features from 2048 up) and the option
// flags of text views, in which the first five bits are arranged
// differently (bold 1, no antialiasing 2, grey 4, subpixel 8, italic 16).

#include <cstdint>
#include <string_view>

namespace font_style {
inline constexpr uint32_t bold = 1;
inline constexpr uint32_t italic = 2;
inline constexpr uint32_t no_antialias = 4;
inline constexpr uint32_t gray_antialias = 8;
inline constexpr uint32_t subpixel_antialias = 16;
inline constexpr uint32_t glow = 256;
}  // namespace font_style

// The option bit of a word, ASCII case ignored; 0 for an unknown word.
uint32_t parse_font_option(std::string_view word);
// The style-flag bit of a word; bold and italic give 0.
uint32_t parse_font_render_option(std::string_view word);
// Option flags to style flags: bit 1 and bits 32 and up kept, 16 moved to 2
// and 2, 4, 8 to 4, 8, 16. Bits above 0x1000000 are not style bits.
uint32_t font_options_to_style_flags(uint32_t options);
