#pragma once
// px_unicode_font: the measuring font over a cached UI font, measuring and
// drawing through its own glyph run cache (with the unprintable-character
// flags of its text control). px_password_font measures and draws every
// code point as a bullet.

#include <unordered_map>

#include "render/glyph_run_cache.h"
#include "render/unicode_font.h"

class font_entry;

class px_unicode_font : public UnicodeFont {
public:
    px_unicode_font(font_entry* font, uint32_t unprintable_flags);

    float em_width() override;
    bool is_monospace() override;
    float ascent() override { return font_ascent; }
    float descent() override { return font_descent; }
    float width(char32_t const* begin, char32_t const* end, int reserved_flags, float reserved_x) override;
    rect glyph_bounds(char32_t cp) override;
    void draw(Canvas& canvas, char32_t const* begin, char32_t const* end, color text_color, bool show_white_space,
              color white_space_color, bool faded, float x, float y, float fade_start, float fade_end) override;
    float advance(char32_t cp) override;

    font_entry* entry() const { return font; }

protected:
    glyph_run_cache runs;

private:
    font_entry* font;
    float font_ascent = 0;
    float font_descent = 0;
    std::unordered_map<char32_t, rect> boxes;
};

class px_password_font : public px_unicode_font {
public:
    explicit px_password_font(font_entry* font) : px_unicode_font(font, 0) {}

    float width(char32_t const* begin, char32_t const* end, int reserved_flags, float reserved_x) override;
    void draw(Canvas& canvas, char32_t const* begin, char32_t const* end, color text_color, bool show_white_space,
              color white_space_color, bool faded, float x, float y, float fade_start, float fade_end) override;
    float advance(char32_t cp) override;

    // Texts are masked in pieces of this many code points.
    static constexpr unsigned long mask_capacity = 256;
};
