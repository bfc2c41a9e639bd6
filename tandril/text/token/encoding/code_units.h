#pragma once
// Code units of one code point in UTF-8 and UTF-16. Values above U+10FFFF
// (which the text may hold after a lossy decode) are written as U+FFFD, three
// bytes and one unit.

#include <cstdint>

inline int utf8_units(char32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000 || c > 0x10FFFF) return 3;
    return 4;
}

inline int utf16_units(char32_t c) { return c >= 0x10000 && c <= 0x10FFFF ? 2 : 1; }
