#pragma once
// Builds a word table from a text's word runs: every run of the whole text
// in order, each with its scope, runs of white space starting with a space
// (TextBuffer::words_with_scopes gives them so).

#include <vector>

#include "index/word_table.h"
#include "tandril/text/token/storage/scoped_word.h"

// Fills an empty table; no runs give the empty table.
void build_word_table(std::vector<ScopedWord> const& runs, word_table* table);
