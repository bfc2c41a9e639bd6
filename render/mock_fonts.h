/*
 * Gives layout code a font, a font factory and a canvas that need no window. The factory answers
 * each request with its one font of size 10 and advance 10, so text measures the same whatever
 * face, style or size was asked for. The drawing methods have empty bodies.
 */
#pragma once
// Fonts and a canvas with fixed metrics that draw nothing, so that text can
// be laid out where no window exists (the indexing workers).

#include <cmath>

#include "render/canvas.h"
#include "render/font_factory.h"

class MockUnicodeFont : public UnicodeFont {
public:
    // size belongs to the base class, so it cannot go in the initialiser list.
    MockUnicodeFont(float font_size, float fixed_advance) : fixed_advance(fixed_advance) { size = font_size; }

    float em_width() override { return fixed_advance; }
    bool is_monospace() override { return true; }
    // Rounding ascent down and descent up keeps both whole: size 12 gives 8 and 4, which still add
    // up to 12.
    float ascent() override { return std::floor(0.7f * size); }
    float descent() override { return std::ceil(0.3f * size); }
    float width(char32_t const* begin, char32_t const* end, int, float) override {
        float total = 0;
        for (char32_t const* p = begin; p != end; ++p) total += cached_char_width(*p);
        return total;
    }
    rect glyph_bounds(char32_t) override { return {0, 0.1 * size, fixed_advance, 0.9 * size}; }
    void draw(Canvas&, char32_t const*, char32_t const*, color, bool, color, bool, float, float, float,
              float) override {}
    float advance(char32_t) override { return fixed_advance; }

private:
    float fixed_advance;
};

class MockFontFactory : public FontFactory {
public:
    // The pointer is to a member: it is valid as long as the factory lives, and the caller must
    // not delete it.
    UnicodeFont* get_font(std::string const&, uint32_t, float) override { return &font; }

private:
    MockUnicodeFont font{10, 10};
};

class MockCanvas : public Canvas {
public:
    void fill_rect(rect, color) override {}
    void draw_line(color, double, double, double, double, float) override {}
    void draw_stippled_line(color, double, double, double, double, float, float, float) override {}
    void draw_squiggle(color, double, double, double, double) override {}
    void fill_polygon(vec2 const*, unsigned, uint32_t, uint32_t, uint32_t, float, float) override {}
    double device_scale() override { return 1; }
};
