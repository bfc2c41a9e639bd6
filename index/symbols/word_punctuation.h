#pragma once
// The punctuation that may trail a word under the caret or a typed prefix
// (a call's brackets, a member arrow, a full stop): what the symbol
// lookups strip before they ask about the word.

#include "core/substring.h"

// Space, "(", ")", "-", ".", ":", ">", "[", "]" and "_".
bool is_trailing_word_punctuation(char32_t c);
substring trim_trailing_word_punctuation(substring text);
