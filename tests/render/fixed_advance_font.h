#pragma once
// A measuring font for tests: fixed advances per code point, no drawing, and
// a count of the measurements it was asked for, so tests see the cache work.

#include <cmath>
#include <map>

#include "render/unicode_font.h"

class fixed_advance_font : public UnicodeFont {
public:
    explicit fixed_advance_font(float line_height = 10, float default_advance = 10) : default_advance(default_advance) {
        size = line_height;
    }

    // Changes what `advance` answers from now on; cached advances stay.
    void set_advance(char32_t cp, float value) { advances[cp] = value; }

    float em_width() override { return measure('M'); }
    bool is_monospace() override { return advances.empty(); }
    float ascent() override { return std::floor(0.7f * size); }
    float descent() override { return std::ceil(0.3f * size); }
    // The sum of the cached advances, as layout would add them up.
    float width(char32_t const* begin, char32_t const* end, int, float) override {
        float total = 0;
        for (char32_t const* p = begin; p != end; ++p) total += cached_char_width(*p);
        return total;
    }
    rect glyph_bounds(char32_t cp) override { return {0, 0.1 * size, measure(cp), 0.9 * size}; }
    void draw(Canvas&, char32_t const*, char32_t const*, color, bool, color, bool, float, float, float,
              float) override {}
    float advance(char32_t cp) override {
        ++advance_calls;
        return measure(cp);
    }

    // How many times `advance` ran.
    int advance_calls = 0;

private:
    float measure(char32_t cp) const {
        auto const found = advances.find(cp);
        return found == advances.end() ? default_advance : found->second;
    }

    float default_advance;
    std::map<char32_t, float> advances;
};
