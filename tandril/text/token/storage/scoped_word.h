#pragma once
// ScopedWord: a piece of a run's text with its scope, as completion queries
// and the indexer take words apart. The characters point into the run or
// into a constant one-character space.

#include <vector>

#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/storage/token_run.h"

struct ScopedWord {
    char32_t const* begin = nullptr;
    char32_t const* end = nullptr;
    ScopeName const* scope = nullptr;

    u32substring text() const { return u32substring(begin, end); }
};

// Appends the pieces of the first `length` characters of the run: runs of
// word characters (ASCII letters and digits, '_', '-', anything above
// U+007F, and an apostrophe between a word character and a letter) and runs
// of other characters, then one space for trailing spaces. A run starting
// with a tab is one space. Line breaks outside line comments take
// `base_scope`.
void split_run_into_words(TokenRun const* run, unsigned length, ScopeName const* base_scope,
                          std::vector<ScopedWord>* out);
