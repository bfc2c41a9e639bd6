/*
 * Stands in for a real font with constant measurements: ascent 7 and descent 3 make up the size of
 * 10, and drawing does nothing.
 */
#pragma once
// NullFont: the font of the face "#Null": fixed metrics, draws nothing.

#include "render/unicode_font.h"

class NullFont : public UnicodeFont {
public:
    NullFont() { size = 10; }

    float em_width() override { return 10; }
    bool is_monospace() override { return true; }
    float ascent() override { return 7; }
    float descent() override { return 3; }
    // Counts code points, not visible glyphs: three of them measure 30, an empty range 0.
    float width(char32_t const* begin, char32_t const* end, int, float) override {
        return 10.0f * static_cast<float>(end - begin);
    }
    rect glyph_bounds(char32_t) override { return {0, 0.1, 10, 0.9}; }
    void draw(Canvas&, char32_t const*, char32_t const*, color, bool, color, bool, float, float, float,
              float) override {}
    float advance(char32_t) override { return 10; }
};
