#pragma once
// Character categories that paragraph finding and wrapping share.

#include <cstdint>

#include "core/unicode/char_class.h"

// Connector, dash, open, close, quote and other punctuation.
inline bool is_punctuation(char32_t c) {
    int const k = get_char_class(c);
    return k >= char_class_pc && k <= char_class_po;
}
// Punctuation, "+" or ">": the characters that mark lists and quotes.
inline bool is_marker_character(char32_t c) { return is_punctuation(c) || c == '+' || c == '>'; }
// The space separators, not the tab.
inline bool is_space(char32_t c) { return get_char_class(c) == char_class_zs; }
inline bool is_white_space(char32_t c) { return c == '\t' || c == '\n' || is_space(c); }
inline bool is_paragraph_bracket(char32_t c) {
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}
