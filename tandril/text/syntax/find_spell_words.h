#pragma once
// The words of a text that spell checking looks at. A word is a run of
// letters, digits and underscores holding at least one letter; an apostrophe
// (U+0027 or U+2019) between two letters joins them, so "don't" is one
// word. Runs holding an underscore, a character above U+FFFF, or an ASCII
// capital after their first character are identifiers, not words, and are
// passed over: "hello_world", "camelCase" and "HTML" are never checked,
// "Hello" is.

#include <cstdint>

#include "core/u32substring.h"

// A misspelt word of at most 16 is marked in a 16-bit mask, bit i for the
// i-th word of the text.
inline constexpr unsigned max_spell_words = 16;

// The first word of the text; an empty view at text.end when there is none.
u32substring next_spell_word(u32substring text);

// Where the words of a text are, in characters from its start (modulo 256:
// the texts are token runs of at most 255 characters).
struct spell_word_positions {
    // Start offset in the low byte, end offset in the high byte.
    uint16_t items[max_spell_words];
    uint32_t count = 0;

    unsigned start(unsigned i) const { return items[i] & 0xFF; }
    unsigned end(unsigned i) const { return items[i] >> 8; }
};

// The positions of the words whose bits are set in the mask, of the first
// 16 words of the text.
spell_word_positions find_spell_words(u32substring text, uint16_t mask);
