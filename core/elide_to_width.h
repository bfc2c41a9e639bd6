#pragma once
// Fits one line of text into a width by turning its least important
// characters into an ellipsis (U+2026), keeping a set of marked characters
// (those a filter matched) in step with the shortened text. Filter lists and
// the auto-complete popup call it each time they draw a row.

#include <cstdint>
#include <string>

#include "core/u32substring.h"

class font_measurer;

// Bit i (bit i % 64 of word i / 64) marks code point i; positions from 192
// on are never marked.
struct elide_marks {
    static constexpr unsigned long capacity = 192;

    uint64_t words[3] = {0, 0, 0};

    bool test(unsigned long i) const { return i < capacity && (words[i / 64] >> (i % 64) & 1); }
    void set(unsigned long i) {
        if (i < capacity) words[i / 64] |= uint64_t(1) << (i % 64);
    }
    void clear() { words[0] = words[1] = words[2] = 0; }
};

// `weights` holds one value per code point of the text; a lower weight keeps
// a character longer. Marked characters are measured with `marked_font` and
// kept longer, and so is every '/' after the first character; wider
// characters go sooner. Once a character has become the ellipsis its
// neighbours are deleted next, so the text loses one growing run behind a
// single ellipsis. The first character always stays. On return `marks`
// names the marked characters of the shortened text.
std::u32string elide_to_width(u32substring text, int8_t const* weights, font_measurer& regular_font,
                              font_measurer& marked_font, elide_marks* marks, double limit);
