#pragma once
// Hard wrapping: the lines of a paragraph joined and broken again at a
// width, each new line starting with the first line's comment or list
// prefix.

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;
class paragraph_text;

// Nothing for a negative width or one the prefix does not fit in.
void wrap_paragraph(TextBufferView& view, SelectionRegion paragraph, int64_t width);
// Over a copy of the text, still right before the paragraph's end (so that
// paragraphs are wrapped from the last to the first).
void wrap_paragraph(TextBufferView& view, paragraph_text const& text, SelectionRegion paragraph, int64_t width);
