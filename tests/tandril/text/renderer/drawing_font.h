#pragma once
// A fixed-advance font for renderer tests that records each text it is
// asked to draw, with its colour and place.

#include <string>
#include <vector>

#include "tests/render/fixed_advance_font.h"

class drawing_font : public fixed_advance_font {
public:
    using fixed_advance_font::fixed_advance_font;
    void draw(Canvas&, char32_t const* begin, char32_t const* end, color colour, bool, color, bool, float x, float y,
              float, float) override {
        std::string text;
        for (char32_t const* p = begin; p != end; ++p) text.push_back(static_cast<char>(*p));
        drawn.push_back({text, colour.to_rgba32(), x, y});
    }

    struct drawn_text {
        std::string text;
        uint32_t colour;
        float x;
        float y;
    };
    std::vector<drawn_text> drawn;
};
