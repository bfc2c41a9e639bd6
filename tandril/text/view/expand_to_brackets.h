#pragma once
// Growing selection regions to the brackets around them. Bracket kinds are
// the bit set 1 parentheses, 2 square brackets, 4 braces, 8 angle brackets;
// brackets inside comments and strings do not count.

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

bool is_open_bracket(TextBufferView const& view, uint32_t kinds, int64_t point);
bool is_close_bracket(TextBufferView const& view, uint32_t kinds, int64_t point);

// The inside of the enclosing pair; the pair itself when the region already
// is its inside; the next outer pair when the region is a whole pair. The
// empty region at 0 when there is no pair.
SelectionRegion expand_to_brackets(TextBufferView const& view, uint32_t kinds, SelectionRegion region);
// Every region grown by expand_to_brackets; a region with no pair stays.
void expand_to_brackets_all(TextBufferView& view, uint32_t kinds);
