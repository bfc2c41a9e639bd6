#pragma once
// Character categories that paragraph finding and wrapping share.

#include <cstdint>

#include "core/unicode/char_class.h"

class TextBuffer;

// Connector, dash, open, close, quote and other punctuation.
inline bool is_punctuation(char32_t c) {
    int const k = get_char_class(c);
    return k >= char_class_pc && k <= char_class_po;
}
// The space separators, not the tab.
inline bool is_space(char32_t c) { return get_char_class(c) == char_class_zs; }
inline bool is_white_space(char32_t c) { return c == '\t' || c == '\n' || is_space(c); }
inline bool is_paragraph_bracket(char32_t c) {
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}
// The character at the point is the punctuation of a comment ("//", "#").
bool is_comment_punctuation(TextBuffer& buffer, int64_t point);
