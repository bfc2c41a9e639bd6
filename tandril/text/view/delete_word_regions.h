#pragma once
// The regions deleting a word removes: a non-empty region as it is, an empty
// one stretched from its caret to the next (or previous) word, punctuation
// or line boundary, or over a run of white space.

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

SelectionSet delete_word_regions(TextBufferView& view, bool forward, bool sub_words);
