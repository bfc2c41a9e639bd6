/*
 * Cuts trailing spaces and marks off a text byte by byte.
 */
#include "index/symbols/word_punctuation.h"

#include <cstring>

bool is_trailing_word_punctuation(char32_t c) {
    // The bound of 95 stops larger code points from matching by their low byte.
    return c >= 32 && c <= 95 && c != 0 && std::strchr(" ()-.:>[]_", static_cast<int>(c)) != nullptr;
}

substring trim_trailing_word_punctuation(substring text) {
    char const* end = text.end;
    while (end != text.begin && is_trailing_word_punctuation(static_cast<unsigned char>(end[-1]))) --end;
    return substring(text.begin, end);
}
