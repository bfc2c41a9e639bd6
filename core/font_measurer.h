#pragma once
// font_measurer: the advances of one UI font, measured once per code point
// and kept. The font cache makes one per font on first request and shares
// it; the font implementation supplies measure_advance, so the core's text
// eliding measures fonts it knows nothing else of.

#include <cstdint>
#include <unordered_map>

#include "core/ref_counted.h"

class font_measurer : public ref_counted {
public:
    // The advance of the code point in this font. A line feed is measured as
    // a space, and the Thai and Lao vowel signs AM as the vowel signs AA:
    // those give no usable advance alone.
    float char_advance(int32_t cp) {
        char32_t const measured = stand_in(static_cast<char32_t>(cp));
        auto known = advances.find(measured);
        if (known != advances.end()) return known->second;
        float const advance = measure_advance(measured);
        advances.emplace(measured, advance);
        return advance;
    }

protected:
    // Measures the glyph; called once per code point.
    virtual float measure_advance(char32_t cp) = 0;

private:
    static char32_t stand_in(char32_t cp) {
        switch (cp) {
        case U'\n': return U' ';
        case U'\u0E33': return U'\u0E32';
        case U'\u0EB3': return U'\u0EB2';
        default: return cp;
        }
    }

    std::unordered_map<char32_t, float> advances;
};
