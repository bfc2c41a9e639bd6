#pragma once
// RunPosition: a place in a token storage's block tree. A position on the
// boundary of two runs refers to the later run with offset 0; the end of the
// text is {last block, its run count, 0}.

#include <cstdint>

struct TokenBlock;

struct RunPosition {
    TokenBlock* block = nullptr;
    uint32_t run = 0;
    int32_t offset = 0;

    friend bool operator==(RunPosition const&, RunPosition const&) = default;
};
