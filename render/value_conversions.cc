#include "render/value_conversions.h"

namespace {

value array_of_doubles(std::initializer_list<double> parts) {
    value v;
    value_array& elements = v.set_array();
    for (double d : parts) elements.push_back(value::make_double(d));
    return v;
}

value array_of_ints(std::initializer_list<int64_t> parts) {
    value v;
    value_array& elements = v.set_array();
    for (int64_t i : parts) elements.push_back(value::make_int(i));
    return v;
}

// Reads a number, or an array of exactly n numbers, into parts[0..n).
template <typename Number>
bool read_numbers(value const& v, unsigned long n, Number* parts) {
    if (v.kind() != vkARRAY || v.as_array().size() != n) return false;
    for (unsigned long i = 0; i < n; ++i) {
        if (!v.as_array()[i].copy_to(&parts[i])) return false;
    }
    return true;
}

// A number gives all four; [x, y] gives left = right = x, top = bottom = y.
template <typename Number>
bool read_rect_parts(value const& v, Number parts[4]) {
    Number single;
    if (v.copy_to(&single)) {
        parts[0] = parts[1] = parts[2] = parts[3] = single;
        return true;
    }
    Number point[2];
    if (read_numbers(v, 2, point)) {
        parts[0] = parts[2] = point[0];
        parts[1] = parts[3] = point[1];
        return true;
    }
    return read_numbers(v, 4, parts);
}

bool is_unit_double(value const& v) { return v.kind() == vkDOUBLE && v.as_double() >= 0 && v.as_double() <= 1; }

bool read_rgb_color(value_array const& elements, uint32_t* out) {
    int channels[4] = {0, 0, 0, 255};
    for (int i = 0; i < 3; ++i) {
        if (!elements[i].copy_to(&channels[i])) return false;
    }
    if (elements.size() == 4) {
        if (is_unit_double(elements[3])) {
            channels[3] = static_cast<int>(elements[3].as_double() * 255 + 0.5);
        } else if (!elements[3].copy_to(&channels[3])) {
            return false;
        }
    }
    *out = 0;
    for (int i = 0; i < 4; ++i) *out |= (static_cast<uint32_t>(channels[i]) & 0xff) << (8 * i);
    return true;
}

bool read_hsl_color(value_array const& elements, uint32_t* out) {
    int const limits[3] = {360, 100, 100};
    float hsl[3];
    for (int i = 0; i < 3; ++i) {
        int x;
        if (!elements[i + 1].copy_to(&x) || x < 0 || x > limits[i]) return false;
        hsl[i] = static_cast<float>(x) / static_cast<float>(limits[i]);
    }
    double alpha = 1;
    if (elements.size() == 5 && (!elements[4].copy_to(&alpha) || !(alpha >= 0 && alpha <= 1))) return false;
    *out = hsl_to_rgb({hsl[0], hsl[1], hsl[2], static_cast<float>(alpha)}).to_rgba32();
    return true;
}

}  // namespace

value to_value(vec2 v) { return array_of_doubles({v.x, v.y}); }

bool from_value(value const& v, vec2* out) {
    double parts[2];
    if (v.copy_to(&parts[0])) {
        parts[1] = parts[0];
    } else if (!read_numbers(v, 2, parts)) {
        return false;
    }
    *out = {parts[0], parts[1]};
    return true;
}

value to_value(rect const& r) { return array_of_doubles({r.x0, r.y0, r.x1, r.y1}); }

bool from_value(value const& v, rect* out) {
    double parts[4];
    if (!read_rect_parts(v, parts)) return false;
    *out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

value to_value(int_rect const& r) { return array_of_ints({r.p0.x, r.p0.y, r.p1.x, r.p1.y}); }

bool from_value(value const& v, int_rect* out) {
    int parts[4];
    if (!read_rect_parts(v, parts)) return false;
    *out = {{parts[0], parts[1]}, {parts[2], parts[3]}};
    return true;
}

value to_value(packed_color c) {
    return array_of_ints({c.rgba & 0xff, c.rgba >> 8 & 0xff, c.rgba >> 16 & 0xff, c.rgba >> 24});
}

bool from_value(value const& v, packed_color* out) {
    if (v.kind() != vkARRAY) return false;
    value_array const& elements = v.as_array();
    bool hsl = (elements.size() == 4 || elements.size() == 5) && elements[0].kind() == vkSTRING;
    uint32_t rgba;
    if (hsl) {
        if (elements[0].as_string() != "hsl" || !read_hsl_color(elements, &rgba)) return false;
    } else if (elements.size() != 3 && elements.size() != 4) {
        return false;
    } else if (!read_rgb_color(elements, &rgba)) {
        return false;
    }
    out->rgba = rgba;
    return true;
}
