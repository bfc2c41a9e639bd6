/*
 * Reads CSS value texts: units to codes, colours once with the outcome cached, and numbers.
 */
#include "html/css_value.h"

#include <locale>
#include <sstream>

#include "html/css_color.h"

void css_value::set_dimension(substring unit_text, double value) {
    kind = css_value_dimension;
    number = value;
    if (unit_text == "em") {
        unit = css_em;
    } else if (unit_text == "pt") {
        unit = css_pt;
    } else if (unit_text == "rem") {
        unit = css_rem;
    } else {
        unit = css_px;
    }
}

bool css_value::text_color(color* out) const {
    // A failed parse is remembered too, so a text that names no colour is tried just once.
    if (color_state == css_color_untried) {
        color_state = parse_css_color_text(text, &cached_color) ? css_color_valid : css_color_invalid;
    }
    if (color_state != css_color_valid) return false;
    *out = cached_color;
    return true;
}

double parse_css_number(substring text) {
    std::istringstream in(text.str());
    // Keeps '.' the decimal point whatever the global locale.
    in.imbue(std::locale::classic());
    double number = 0;
    if (!(in >> number)) return 0;
    return number;
}
