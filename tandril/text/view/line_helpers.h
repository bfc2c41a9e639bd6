#pragma once
// Lines of a view's text, every position clamped to the text, and the
// leading white space of a line's characters.

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

int64_t line_begin(TextBufferView const& view, int64_t point);
// The position of the line's newline, or the end of the text.
int64_t line_end(TextBufferView const& view, int64_t point);
// After the newline when there is one.
int64_t full_line_end(TextBufferView const& view, int64_t point);
bool is_line_begin(TextBufferView const& view, int64_t point);
// The lines the region touches, without and with the last newline; xpos -1.
SelectionRegion line_region(TextBufferView const& view, SelectionRegion region);
SelectionRegion full_line_region(TextBufferView const& view, SelectionRegion region);

// The prefix of spaces and tabs.
char32_t const* leading_white_space(char32_t const* first, char32_t const* last);
// Columns of the leading white space, a tab moving to the next multiple of
// the tab size (sizes below 2 count as 1).
int64_t indentation_width(char32_t const* first, char32_t const* last, int64_t tab_size);
