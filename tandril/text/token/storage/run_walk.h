#pragma once
// Stepping from run to run across the blocks of a token storage.

#include <cstdint>

#include "tandril/text/token/storage/token_block.h"

// The run before run `index` of the block; the block becomes null before the
// first run of the text.
inline void step_back(TokenBlock const** block, uint32_t* index) {
    while (*index == 0) {
        *block = (*block)->previous;
        if (!*block) return;
        *index = (*block)->run_count;
    }
    --*index;
}

// The run after run `index` of the block; the block becomes null after the
// last run of the text.
inline void step_forward(TokenBlock const** block, uint32_t* index) {
    ++*index;
    while (*block && *index >= (*block)->run_count) {
        *block = (*block)->next;
        *index = 0;
    }
}
