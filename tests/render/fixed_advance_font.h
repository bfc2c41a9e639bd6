#pragma once
// A measuring font for tests: fixed advances per code point, no drawing, and
// a count of the measurements it was asked for, so tests see the cache work.
// The library's mock font supplies the metrics and the layout sum.

#include <map>

#include "render/mock_fonts.h"

class fixed_advance_font : public MockUnicodeFont {
public:
    explicit fixed_advance_font(float line_height = 10, float default_advance = 10)
        : MockUnicodeFont(line_height, default_advance), default_advance(default_advance) {}

    // Changes what `advance` answers from now on; cached advances stay.
    void set_advance(char32_t cp, float value) { advances[cp] = value; }

    float em_width() override { return measure('M'); }
    bool is_monospace() override { return advances.empty(); }
    rect glyph_bounds(char32_t cp) override { return {0, 0.1 * size, measure(cp), 0.9 * size}; }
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
