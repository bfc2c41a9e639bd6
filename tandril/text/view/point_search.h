#pragma once
// Searching a view's text for the next position of a point class, and the
// word regions built from such searches.

#include <cstdint>
#include <string_view>

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

// Steps one character from `point` (character stepping), then on until a
// position whose classes share a bit with `mask`, or the start or end of the
// text.
int64_t find_class(TextBufferView const& view, int64_t point, bool forward, uint32_t mask,
                   std::u32string_view separators, std::u32string_view sub_separators);
// With the buffer's separators.
int64_t find_class(TextBufferView const& view, int64_t point, bool forward, uint32_t mask);

// The word at a point, a the start and b the end: the empty region on an
// empty line; from a word's start to its end; otherwise between the nearest
// word or punctuation boundaries on both sides.
SelectionRegion word_from_point(TextBufferView const& view, int64_t point);
// The word around a point inside a word; otherwise the empty region there.
SelectionRegion word_at_point_if_inside(TextBufferView const& view, int64_t point);
