#pragma once
// Scrolling a view so that a point, a region or the selection is shown.
// Folds holding the point are opened first.

#include <cstdint>

#include "render/geometry.h"
#include "tandril/text/token/selection/selection_region.h"

class SelectionSet;
class TextBufferView;

// Bits of the show flags.
enum show_flag : uint32_t {
    show_centered = 1,
    show_prefer_left_edge = 2,
    show_animated = 4,
    show_ignoring_context_lines = 8,
};

// The rectangle in layout coordinates inside which a point counts as shown:
// the viewport less a line at the bottom, less the context lines at both
// ends when `with_margin`, and less three characters at the right unless
// lines wrap.
rect visible_band(TextBufferView const& view, bool with_margin);

void show_point(TextBufferView& view, int64_t point, uint32_t flags);
// Scrolls the point to the band's vertical middle.
void show_point_at_center(TextBufferView& view, int64_t point, bool animate);
void scroll_point_to_top(TextBufferView& view, int64_t point);
// show_point of a, then of b when it differs.
void show_region(TextBufferView& view, SelectionRegion region, uint32_t flags);
// Shows the caret nearest the band, unless one near the visible range is
// shown already.
void show_selection(TextBufferView& view, SelectionSet const& selection, uint32_t flags);
void show_view_selection(TextBufferView& view, uint32_t flags);
