#include "ui/font/font_size.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "html/css_parser.h"

value to_value(font_size_t size) {
    if (size.unit == font_size_t::px) return value::make_double(size.value);
    char text[64];
    std::snprintf(text, sizeof text, "%.6frem", static_cast<double>(size.value));
    return value(text);
}

bool from_value(value const& v, font_size_t* out) {
    font_size_t read;
    if (v.is_number()) {
        double number = 0;
        v.copy_to(&number);
        read.value = static_cast<float>(number);
    } else if (v.kind() == vkSTRING) {
        std::string const& text = v.as_string();
        css_parser parser;
        parser.begin(text.data(), text.data() + text.size());
        std::vector<css_value> values;
        parser.parse_component_values("", &values);
        if (values.size() != 1 || values[0].kind != css_value_dimension) return false;
        css_value const& size = values[0];
        if (size.unit == css_rem) {
            read.unit = font_size_t::rem;
        } else if (size.unit != css_px) {
            return false;
        }
        read.value = static_cast<float>(size.number);
    } else {
        return false;
    }
    if (!std::isfinite(read.value) || read.value < 0) return false;
    *out = read;
    return true;
}
