#pragma once
// The Unicode general category of a code point, numbered as in char_class.h
// (Lu = 0 .. Co = 28), with unassigned code points and values beyond
// U+10FFFF in category Cn = 29. get_char_class stays as it is for its callers,
// which read unassigned code points as Lu.

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/unicode/general_category_tables.h"

constexpr int general_category_cn = 29;
constexpr uint32_t general_category_end = 0x110000;

inline int general_category(uint32_t cp) {
    if (cp >= general_category_end) return general_category_cn;
    // The last run starting at or before cp.
    uint32_t const key = (cp << 11) | 0x7FF;
    auto const* after = std::upper_bound(std::begin(general_category_runs), std::end(general_category_runs), key);
    return static_cast<int>(after[-1] & 0x7FF);
}
