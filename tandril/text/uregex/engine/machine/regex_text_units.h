#pragma once
// The code units of the machine's three text forms: decoding the character
// at a position, and finding the character before one.

#include <cstdint>

// The result of decoding at a position: the length in units, or one of
// these when there is no character.
constexpr int regex_unit_invalid = 0;
constexpr int regex_unit_cut = -1;  // a sequence the end cuts off

// Stands for a character before the search start that cannot be decoded.
constexpr char32_t regex_undecodable = 0xFFFD;

struct utf8_units {
    using unit = char;

    // Well-formed sequences only: no overlong forms, no surrogates, nothing
    // above U+10FFFF.
    static int decode(char const* p, char const* end, char32_t* c) {
        auto byte = [&](int i) { return static_cast<uint8_t>(p[i]); };
        uint8_t const b0 = byte(0);
        if (b0 < 0x80) {
            *c = b0;
            return 1;
        }
        int n;
        uint8_t low = 0x80, high = 0xBF;  // the second byte's range
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            n = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            n = 3;
            if (b0 == 0xE0) low = 0xA0;
            if (b0 == 0xED) high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            n = 4;
            if (b0 == 0xF0) low = 0x90;
            if (b0 == 0xF4) high = 0x8F;
        } else {
            return regex_unit_invalid;
        }
        char32_t value = b0 & (0x7F >> n);
        for (int i = 1; i < n; ++i) {
            if (p + i >= end) return regex_unit_cut;
            uint8_t const b = byte(i);
            if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return regex_unit_invalid;
            value = value << 6 | (b & 0x3F);
        }
        *c = value;
        return n;
    }

    // Steps back over continuation bytes (at most three, never past the
    // text start) and decodes a sequence that must end at `at`.
    static char32_t previous(char const* text_start, char const* at) {
        char const* from = at - 1;
        for (int i = 0; i < 3 && from > text_start && (static_cast<uint8_t>(*from) & 0xC0) == 0x80; ++i) --from;
        char32_t c = 0;
        int const n = decode(from, at, &c);
        return n > 0 && from + n == at ? c : regex_undecodable;
    }

    // Where the well-formed character that ends at `at` starts, after the
    // text start, with the character in *c; null when there is none.
    static char const* start_before(char const* text_start, char const* at, char32_t* c) {
        if (at == text_start) return nullptr;
        char const* from = at - 1;
        for (int i = 0; i < 3 && from > text_start && (static_cast<uint8_t>(*from) & 0xC0) == 0x80; ++i) --from;
        int const n = decode(from, at, c);
        return n > 0 && from + n == at ? from : nullptr;
    }
};

struct utf16_units {
    using unit = char16_t;

    static bool is_high(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
    static bool is_low(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

    static int decode(char16_t const* p, char16_t const* end, char32_t* c) {
        char32_t const u = p[0];
        if (is_low(u)) return regex_unit_invalid;
        if (!is_high(u)) {
            *c = u;
            return 1;
        }
        if (p + 1 >= end) return regex_unit_cut;
        if (!is_low(p[1])) return regex_unit_invalid;
        *c = 0x10000 + ((u - 0xD800) << 10) + (p[1] - 0xDC00);
        return 2;
    }

    // A whole pair before `at` is combined, so word tests see the same
    // character as in the other forms; a lone surrogate counts as U+0000.
    static char32_t previous(char16_t const* text_start, char16_t const* at) {
        char32_t const u = at[-1];
        if (is_low(u) && at - 1 > text_start && is_high(at[-2])) {
            return 0x10000 + ((static_cast<char32_t>(at[-2]) - 0xD800) << 10) + (u - 0xDC00);
        }
        return is_high(u) || is_low(u) ? 0 : u;
    }

    static char16_t const* start_before(char16_t const* text_start, char16_t const* at, char32_t* c) {
        if (at == text_start) return nullptr;
        char32_t const u = at[-1];
        if (is_low(u) && at - 1 > text_start && is_high(at[-2])) {
            *c = 0x10000 + ((static_cast<char32_t>(at[-2]) - 0xD800) << 10) + (u - 0xDC00);
            return at - 2;
        }
        if (is_high(u) || is_low(u)) return nullptr;
        *c = u;
        return at - 1;
    }
};

struct utf32_units {
    using unit = char32_t;

    static int decode(char32_t const* p, char32_t const*, char32_t* c) {
        *c = *p;
        return 1;
    }

    static char32_t previous(char32_t const*, char32_t const* at) { return at[-1]; }

    static char32_t const* start_before(char32_t const* text_start, char32_t const* at, char32_t* c) {
        if (at == text_start) return nullptr;
        *c = at[-1];
        return at - 1;
    }
};
