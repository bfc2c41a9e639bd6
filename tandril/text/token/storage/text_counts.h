#pragma once
// text_counts: what the block tree counts of a stretch of text, so that
// positions, rows and code-unit offsets are found by descending the tree.

#include <cstdint>

struct text_counts {
    int64_t characters = 0;
    int64_t utf8 = 0;
    int64_t utf16 = 0;
    int32_t line_breaks = 0;
    int32_t misspellings = 0;

    text_counts& operator+=(text_counts const& o) {
        characters += o.characters;
        utf8 += o.utf8;
        utf16 += o.utf16;
        line_breaks += o.line_breaks;
        misspellings += o.misspellings;
        return *this;
    }
    text_counts& operator-=(text_counts const& o) {
        characters -= o.characters;
        utf8 -= o.utf8;
        utf16 -= o.utf16;
        line_breaks -= o.line_breaks;
        misspellings -= o.misspellings;
        return *this;
    }
    friend text_counts operator+(text_counts a, text_counts const& b) { return a += b; }
    friend bool operator==(text_counts const&, text_counts const&) = default;
};
