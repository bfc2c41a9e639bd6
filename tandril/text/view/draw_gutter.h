#pragma once
// Preparing one paint of a view's gutter and of its line highlights: the
// region icons, the mini-diff markers, the current row for relative line
// numbers and the lines of the selection; the view's renderer then draws
// them.

#include <cstdint>

#include "render/geometry.h"

class Canvas;
class TextBufferView;

// `width` is the caller's gutter width; `deleted_mark_texture` marks
// deleted lines (0xFFFFFFFF: none). An empty area gets no icons, markers or
// lines. Draws onto `canvas`; null only prepares.
void draw_gutter(TextBufferView& view, Canvas* canvas, rect const& area, bool focused, double width,
                 uint32_t deleted_mark_texture = 0xFFFFFFFFu);
void draw_line_highlights(TextBufferView& view, rect const& area);
