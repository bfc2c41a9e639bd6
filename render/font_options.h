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

// Bits of one of the two spaces; the spaces have distinct types, so a set
// of one cannot be passed where the other is meant.
template <class Space>
struct font_flag_set {
    uint32_t bits = 0;

    font_flag_set& operator|=(font_flag_set other) {
        bits |= other.bits;
        return *this;
    }
    friend font_flag_set operator|(font_flag_set a, font_flag_set b) { return a |= b; }
    friend bool operator==(font_flag_set, font_flag_set) = default;
};
using font_option_flags = font_flag_set<struct font_option_space>;
using font_style_flags = font_flag_set<struct font_style_space>;

// The option bit of a word, ASCII case ignored; 0 for an unknown word.
font_option_flags parse_font_option(std::string_view word);
// The style-flag bit of a word; bold and italic give 0.
font_style_flags parse_font_render_option(std::string_view word);
// Option flags to style flags: bit 1 and bits 32 and up kept, 16 moved to 2
// and 2, 4, 8 to 4, 8, 16. Bits above 0x1000000 are not style bits.
font_style_flags font_options_to_style_flags(font_option_flags options);
