/*
 * Looks a font up by face, size and flags, builds it on the first request and hands out a bare
 * pointer that the map goes on owning.
 */
#include "render/px_canvas_font_factory.h"

#include "core/points_to_pixels.h"
#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/null_font.h"
#include "render/px_unicode_font.h"

UnicodeFont* px_canvas_font_factory::get_font(std::string const& face, uint32_t flags, float size) {
    // A miss inserts an empty pointer, which the branches below fill through this reference.
    std::unique_ptr<UnicodeFont>& font = fonts[{face, size, flags}];
    if (font) return font.get();
    if (face == "#Null") {
        font = std::make_unique<NullFont>();
        return font.get();
    }
    font_entry* entry = ::get_font(face.c_str(), font_options_to_style_flags({flags}).bits, points_to_pixels(size));
    // For an ordinary font, flags 0x0C000000 give (flags >> 26) & 0xf = 3.
    if (flags & text_font_flags::password)
        font = std::make_unique<px_password_font>(entry);
    else
        font = std::make_unique<px_unicode_font>(entry, (flags >> 26) & 0xf);
    // The font holds its own use through its glyph run cache.
    entry->release();
    return font.get();
}
