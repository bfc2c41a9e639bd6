#pragma once
// Indentation levels of lines and the block of lines indented at least as
// deep as a point's line.

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

// Tab-size units of the white space from `point`, rounded up; a blank line
// takes the next line's level when `skip_blank_lines` is set. 0 outside the
// text.
int64_t line_indentation_level(TextBufferView const& view, int64_t point, bool skip_blank_lines);
int64_t indentation_level(TextBufferView const& view, int64_t point);

// The full lines around the point's line whose level is at least `level`
// (-1: the point's line's own); empty at the line start when that is 0.
SelectionRegion indented_block(TextBufferView const& view, int64_t point, int64_t level);
