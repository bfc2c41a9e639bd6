#include "render/unicode_font.h"

#include <algorithm>
#include <iterator>

UnicodeFont::UnicodeFont() { std::fill(std::begin(ascii_advances), std::end(ascii_advances), not_measured); }

UnicodeFont::~UnicodeFont() = default;

float UnicodeFont::char_width(char32_t cp) {
    float const measured = advance(cp);
    if (cp - first_cached_ascii < std::size(ascii_advances)) {
        ascii_advances[cp - first_cached_ascii] = measured;
    } else {
        other_advances.insert({cp, measured});
    }
    return measured;
}

float UnicodeFont::cached_char_width(char32_t cp) {
    if (cp - first_cached_ascii < std::size(ascii_advances)) {
        float const cached = ascii_advances[cp - first_cached_ascii];
        return cached == not_measured ? char_width(cp) : cached;
    }
    unsigned index;
    if (other_advances.find_slot(code_point_hash_traits::hash(cp), cp, &index)) return other_advances.at(index).second;
    return char_width(cp);
}
