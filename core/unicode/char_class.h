#pragma once
// The Unicode general category of a code point as a small number, in the
// order of the Unicode Standard's category table.

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/unicode/char_class_tables.h"

enum char_class : int {
    char_class_lu,  // letters
    char_class_ll,
    char_class_lt,
    char_class_lm,
    char_class_lo,
    char_class_mn,  // marks
    char_class_mc,
    char_class_me,
    char_class_nd,  // numbers
    char_class_nl,
    char_class_no,
    char_class_pc,  // punctuation
    char_class_pd,
    char_class_ps,
    char_class_pe,
    char_class_pi,
    char_class_pf,
    char_class_po,
    char_class_sm,  // symbols
    char_class_sc,
    char_class_sk,
    char_class_so,
    char_class_zs,  // separators
    char_class_zl,
    char_class_zp,
    char_class_cc,  // others
    char_class_cf,
    char_class_cs,
    char_class_co,
};

// Code points unassigned in the tables' Unicode version, and values beyond
// U+10FFFF, have class 0 (the number of Lu).
inline int get_char_class(char32_t cp) {
    if (cp < 0x80) return char_class_ascii[cp];
    if (cp > 0x10FFFF) return 0;
    // The last run starting at or before cp: every entry of that run's start
    // sorts at or below (cp << 11) | 0x7FF.
    uint32_t const key = (static_cast<uint32_t>(cp) << 11) | 0x7FF;
    auto const* after = std::upper_bound(std::begin(char_class_runs), std::end(char_class_runs), key);
    return static_cast<int>(after[-1] & 0x7FF);
}
