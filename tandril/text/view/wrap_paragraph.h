#pragma once
// Hard wrapping: the lines of a paragraph joined and broken again at a
// width, each new line starting with the first line's comment or list
// prefix.

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

// Nothing for a negative width or one the prefix does not fit in.
void wrap_paragraph(TextBufferView& view, SelectionRegion paragraph, int64_t width);
