#pragma once
// Colours as text ("#rrggbb", "#rrggbbaa", "(r g b a)") and quantised to
// what 8 bits a channel can hold.

#include <iosfwd>

#include "render/color.h"

// "#rrggbb", and "aa" only when alpha is not 255; NUL-terminated, so buf
// needs 10 bytes. Returns buf.
char* format_hex_color(packed_color c, char* buf);
// The same from floats, each channel int(x * 255) & 0xff; alpha appended
// only when it is not exactly 1.
char* format_hex_color(color c, char* buf);

std::ostream& operator<<(std::ostream& out, packed_color c);
std::ostream& operator<<(std::ostream& out, color const& c);

// Every channel to floor(255 x + 0.5) / 255, clamped to 0..1.
void quantize_color(color& c);
