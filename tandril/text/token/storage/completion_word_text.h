#pragma once
// The document's text as completion words are picked out of it: the runs'
// text in order with the places where a run ends in a separator. Copying it
// is all the main thread does; the words are picked out on a worker, since
// the copy owns its text.

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/u32substring.h"

struct completion_word_text {
    std::u32string text;
    // The end of each stretch in `text`, which is its end in the document:
    // just behind a run ending in a separator, and the end of the text.
    std::vector<int64_t> stretch_ends;
    // Space, tab and line break, then the caller's separators.
    std::u32string separators;
    // The document's size when copied, which a weighting position is
    // checked against.
    int64_t document_size = 0;
};

// The distinct words of the text of `minimum_length` to 255 characters,
// copied into `arena`, nearest to the position and most frequent first.
// Text between separators, cut of hyphens at both ends, makes words; the
// stretch that holds the position adds none.
void collect_completion_words(completion_word_text const& copied, unsigned long minimum_length, int64_t position,
                              memory_arena* arena, std::vector<u32substring>* out);
