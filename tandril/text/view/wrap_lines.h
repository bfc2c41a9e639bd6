#pragma once
// Wrapping the paragraphs a view's selection touches.

#include <cstdint>

class TextBufferView;

// `width` when not 0, else the view's "wrap_width", else its first ruler,
// else 78.
int64_t wrap_lines_width(TextBufferView const& view, int64_t width);
// Every paragraph of paragraphs_to_wrap, the last first, in one edit.
void wrap_lines(TextBufferView& view, int64_t width);
