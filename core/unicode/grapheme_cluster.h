#pragma once
// Grapheme clusters by the editor's simplified rules: one code point followed
// by any number of extending code points, regional indicators taken in pairs
// and a zero width joiner gluing the next code point on. Hangul syllables,
// prepended characters and spacing marks are not treated specially.
// (Decoding UTF-16 one unit at a time is decode_utf16_unit.h.)

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/substring.h"
#include "core/unicode/char_class_tables.h"
#include "core/utf_conversions.h"

// Marks (Mn, Mc, Me) from U+0300 on and the emoji skin-tone modifiers.
inline bool is_combining(char32_t cp) {
    if (cp < 0x300) return false;
    // combining_bounds holds half-open ranges [start, end): cp is inside one
    // when the first bound not below it is a range end other than cp itself,
    // or a range start equal to it.
    auto const* bound =
        std::lower_bound(std::begin(combining_bounds), std::end(combining_bounds), static_cast<uint32_t>(cp));
    if (bound == std::end(combining_bounds)) return false;
    bool const is_range_end = (bound - std::begin(combining_bounds)) % 2 == 1;
    return is_range_end ? *bound != cp : *bound == cp;
}

inline bool is_zwj(char32_t cp) { return cp == 0x200D; }

inline bool is_regional_indicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

inline bool are_regional_pair(char32_t a, char32_t b) { return is_regional_indicator(a) && is_regional_indicator(b); }

// Thai and Lao sara am, which fonts measure as the sign aa after a nikhahit.
inline bool is_sara_am(char32_t cp) { return cp == 0x0E33 || cp == 0x0EB3; }

inline char32_t sara_am_to_aa(char32_t cp) { return cp == 0x0E33 ? 0x0E32 : 0x0EB2; }

// 3 when the text begins with a sara am in UTF-8, else 0.
inline unsigned sara_am_prefix_length(substring text) {
    if (text.length() < 3) return 0;
    auto const* bytes = reinterpret_cast<unsigned char const*>(text.begin);
    bool const thai_or_lao = bytes[1] == 0xB8 || bytes[1] == 0xBA;
    return bytes[0] == 0xE0 && thai_or_lao && bytes[2] == 0xB3 ? 3 : 0;
}

// The text with its leading sara am replaced by the matching sign aa; a text
// that does not begin with a sara am is returned unchanged.
inline std::string replace_leading_sara_am(substring text) {
    if (!sara_am_prefix_length(text)) return text.str();
    std::string replaced = text.str();
    replaced[2] = static_cast<char>(0xB2);  // U+0E33 -> U+0E32, U+0EB3 -> U+0EB2
    return replaced;
}

// Whether a cluster ends between a and b. Unlike next_grapheme_boundary this
// keeps a sara am with the character before it.
inline bool is_grapheme_boundary(char32_t a, char32_t b) {
    return !(are_regional_pair(a, b) || is_zwj(b) || is_combining(b) || is_sara_am(b));
}

// The end of the cluster that starts at p.
inline char32_t const* next_grapheme_boundary(char32_t const* p, char32_t const* end) {
    if (p == end) return p;
    if (p + 1 == end || p[1] < 0x300) return p + 1;
    char32_t const* q = are_regional_pair(p[0], p[1]) ? p + 2 : p + 1;
    while (q != end) {
        if (is_combining(*q)) {
            ++q;
        } else if (is_zwj(*q)) {
            q = q + 1 == end ? end : q + 2;
        } else {
            return q;
        }
    }
    return end;
}

namespace grapheme_detail {

// Decodes the code point at p; the position after it, or null when the
// bytes there are not (complete) UTF-8.
inline char const* decode_code_point(char const* p, char const* end, char32_t* cp) {
    unsigned state = utf8_accept;
    while (p != end) {
        if (decode_utf8(&state, cp, static_cast<unsigned char>(*p++)) == utf8_accept) return p;
        if (state == utf8_reject) return nullptr;
    }
    return nullptr;
}

}  // namespace grapheme_detail

// The end (a byte position) of the cluster that starts at p. Returns p when
// the code point at p cannot be decoded; a later decoding error ends the
// cluster where the undecodable code point starts.
inline char const* next_grapheme_boundary(char const* p, char const* end) {
    if (p == end) return p;
    if (static_cast<unsigned char>(p[0]) < 0x80 && (p + 1 == end || static_cast<unsigned char>(p[1]) < 0x80))
        return p + 1;
    char32_t cp = 0;
    char const* q = grapheme_detail::decode_code_point(p, end, &cp);
    if (!q) return p;
    // Set while the last code point taken is a regional indicator that may
    // still take its partner.
    bool pairs = is_regional_indicator(cp);
    while (q != end) {
        char const* after = grapheme_detail::decode_code_point(q, end, &cp);
        if (!after) return q;
        if ((pairs && is_regional_indicator(cp)) || is_combining(cp)) {
            q = after;
            pairs = false;
        } else if (is_zwj(cp)) {
            q = after;
            if (q == end) return q;
            after = grapheme_detail::decode_code_point(q, end, &cp);
            if (!after) return q;
            q = after;
            pairs = is_regional_indicator(cp);
        } else {
            return q;
        }
    }
    return end;
}

// The number of clusters, counting up to the first byte where no cluster can
// start (an undecodable code point).
inline unsigned long count_grapheme_clusters(substring text) {
    unsigned long count = 0;
    for (char const* p = text.begin; p != text.end; ++count) {
        char const* next = next_grapheme_boundary(p, text.end);
        if (next == p) break;
        p = next;
    }
    return count;
}

// The piece of at most `take` clusters after the first `skip`; a null
// substring when the text has `skip` clusters or fewer (or an undecodable
// code point comes first). An empty text is returned as it is.
inline substring grapheme_substring(substring text, unsigned long skip, unsigned long take) {
    if (text.empty()) return text;
    char const* p = text.begin;
    for (unsigned long i = 0; i < skip; ++i) {
        char const* next = next_grapheme_boundary(p, text.end);
        if (next == p || next == text.end) return substring();
        p = next;
    }
    char const* q = p;
    for (unsigned long i = 0; i < take; ++i) {
        char const* next = next_grapheme_boundary(q, text.end);
        if (next == q) break;
        q = next;
    }
    return substring(p, q);
}
