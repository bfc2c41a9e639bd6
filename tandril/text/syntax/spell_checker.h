#pragma once
// SpellChecker: one spelling dictionary, shared by every buffer that names
// it. A token storage checks the words of each run with its checkers and
// keeps a 16-bit mask of the words that none of them accepts.
//
// The dictionary-backed checker derives from this; tests use word lists.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/u32substring.h"

class SpellChecker : public ref_counted {
public:
    // Whether the word is spelt right.
    virtual bool check_word(u32substring word) const = 0;
    // Appends the dictionary's suggestions for the word.
    virtual void suggest(u32substring word, std::vector<std::u32string>* out) const = 0;
};

// Bit i is set when the i-th checkable word of the text (find_spell_words.h)
// is accepted by none of the checkers; only the first 16 words count. No
// checkers accept nothing.
uint16_t check_spell_words(std::span<SP<SpellChecker> const> checkers, u32substring text);
