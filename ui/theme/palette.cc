/*
 * Turns palette colours into the forms other code reads: a CSS rule of "--name" variables and a
 * value object keyed by the same names. Both take the names from color_names, so renaming an entry
 * changes the variables and the keys together.
 */
#include "ui/theme/palette.h"

#include "render/color_text.h"

namespace {

// Indexed by palette::index, so the order must follow that enum.
char const* const color_names[palette::count] = {"foreground", "background", "accent", "redish",
                                                 "orangish",   "yellowish",  "greenish", "cyanish",
                                                 "bluish",     "purplish",   "pinkish"};

}  // namespace

palette palette::from_packed(ui_palette const& packed) {
    palette p;
    for (int i = 0; i < count; ++i) p.colors[i] = packed_color{packed[i]};
    return p;
}

char const* palette::name(index i) { return color_names[i]; }

void palette::write_css_variables(string_buffer* out) const {
    char hex[16];
    out->append(substring("html {"));
    auto append_entry = [&](index i) {
        substring const pieces[] = {" --", color_names[i], ": ", format_hex_color(colors[i], hex), ";"};
        out->append_strings(pieces, 5);
    };
    append_entry(background);
    append_entry(foreground);
    // Starts at accent because the two entries before it are written above, background first.
    for (int i = accent; i < count; ++i) append_entry(static_cast<index>(i));
    out->append(substring(" } "));
}

value to_value(palette const& p) {
    value result;
    value_map& members = result.set_object();
    char hex[16];
    for (int i = 0; i < palette::count; ++i) {
        members[color_names[i]] = value(format_hex_color(p.colors[i], hex));
    }
    return result;
}
