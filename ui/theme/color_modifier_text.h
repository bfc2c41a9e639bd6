#pragma once
// The text form of a colour modifier, as themes write "background_modifier":
// CSS functions separated by whitespace, s() or saturation() and l() or
// lightness() with an optional sign ("+ ", "- ", "*") before a percentage,
// and blend(colour percentage [rgb|hsl|hwb]). The values and their
// application live in render/color_modifier.h, below the CSS reader.

#include <string>
#include <vector>

#include "core/string_buffer.h"
#include "core/substring.h"
#include "core/value.h"
#include "html/css_value.h"
#include "html/css_variables.h"
#include "render/color_modifier.h"

// Replaces the modifier's list by the adjustments of the text. An empty
// text answers true and leaves the list alone; a text that does not read
// as a whole leaves it empty and answers false. `variables` resolves var()
// in blend colours (null: var() fails). `holder`, when given, receives the
// parsed component values, which view the text.
bool parse_color_modifier(substring text, css_variables const* variables, color_modifier* out,
                          std::vector<css_value>* holder = nullptr);

// The canonical text: "l(+ 10%) blend(#ffffff 50% rgb)". A space goes
// before each adjustment when the buffer already holds text.
void print_color_modifier(color_modifier const& modifier, string_buffer* out);
std::string to_string(color_modifier const& modifier);

// Only a string reads, by parse_color_modifier without variables; other
// kinds leave the modifier as it was. Written as its canonical text.
bool from_value(value const& v, color_modifier* out);
value to_value(color_modifier const& modifier);
