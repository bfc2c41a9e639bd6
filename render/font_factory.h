#pragma once
// FontFactory: makes the measuring fonts of text layout by face, flags and
// size; the fonts belong to the factory.

#include <cstdint>
#include <string>

#include "render/unicode_font.h"

// Text-control flags of get_font besides the font option bits.
namespace text_font_flags {
inline constexpr uint32_t password = 0x2000000;
inline constexpr uint32_t show_white_space = 0x4000000;
inline constexpr uint32_t show_fillers = 0x8000000;
inline constexpr uint32_t show_bidi_controls = 0x10000000;
inline constexpr uint32_t control_names = 0x20000000;
}  // namespace text_font_flags

class FontFactory {
public:
    virtual ~FontFactory() = default;
    // The size is in points.
    virtual UnicodeFont* get_font(std::string const& face, uint32_t flags, float size) = 0;
};
