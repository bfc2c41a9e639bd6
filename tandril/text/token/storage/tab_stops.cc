/*
 * Measures tabs and leading blanks from their place on the line, since a tab's width depends on
 * where it starts.
 */
#include "tandril/text/token/storage/tab_stops.h"

#include <cmath>

#include "render/unicode_font.h"

float tab_advance(double x, double tab_width) {
    // With stops every 40, x 50 gives 80 - 50 = 30, and x 40 gives 80 - 40 = 40.
    return static_cast<float>(std::ceil((x + 0.001) / tab_width) * tab_width - x);
}

double leading_whitespace_width(u32substring text, double x, UnicodeFont& font, double tab_width) {
    double width = 0;
    float space = -1;
    for (char32_t const* p = text.begin; p != text.end; ++p) {
        if (*p == U'\t') {
            width += tab_advance(x + width, tab_width);
        } else if (*p == U' ') {
            // Negative means not measured yet.
            if (space < 0) space = font.cached_char_width(U' ');
            width += space;
        } else {
            break;
        }
    }
    return width;
}
