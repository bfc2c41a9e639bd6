#pragma once
// Preparing one paint of a view's text area: the bracket pair and the tag
// names to mark, the named region sets, the occurrences of the selected
// word, and the flags; the view's renderer then draws them.

#include "render/geometry.h"

class Canvas;
class TextBufferView;
struct viewport_box;

// Draws onto `canvas`; null only prepares. A minimap gives the box over
// what its main view shows.
void draw_text_area(TextBufferView& view, Canvas* canvas, rect const& area, bool focused,
                    viewport_box const* box = nullptr);
