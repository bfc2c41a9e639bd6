#pragma once
// Preparing one paint of a view's text area: the bracket pair and the tag
// names to mark, the named region sets, the occurrences of the selected
// word, and the flags; the view's renderer then draws them.

#include "render/geometry.h"

class Canvas;
class TextBufferView;

// Draws onto `canvas`; null only prepares.
void draw_text_area(TextBufferView& view, Canvas* canvas, rect const& area, bool focused);
