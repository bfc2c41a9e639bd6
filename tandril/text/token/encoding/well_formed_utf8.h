#pragma once
// The well-formed multi-byte UTF-8 sequences, decoded inline: the decoder and
// the scan of pieces that others decode agree on them.

#include <cstdint>

// The length of the well-formed multi-byte sequence at p (lead byte from
// 0x80), with its code point in *cp; 0 when the bytes are anything else.
inline int well_formed_sequence(unsigned char const* p, unsigned char const* end, char32_t* cp) {
    unsigned const lead = p[0];
    auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) {
        if (end - p < 2 || !continuation(p[1])) return 0;
        *cp = (lead & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (lead < 0xF0) {
        if (end - p < 3 || !continuation(p[1]) || !continuation(p[2])) return 0;
        char32_t const c = (lead & 0x0F) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3F);
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return 0;
        *cp = c;
        return 3;
    }
    if (lead < 0xF5) {
        if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3])) return 0;
        char32_t const c = (lead & 0x07) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3F);
        if (c < 0x10000 || c > 0x10FFFF) return 0;
        *cp = c;
        return 4;
    }
    return 0;
}
