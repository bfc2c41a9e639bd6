#pragma once
// The lines a region selects, as the line operations count them.

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

// {line begin of the start, end} when the region is not empty and ends just
// after a newline, else the region's full lines.
SelectionRegion selected_lines_region(TextBufferView const& view, SelectionRegion region);
// The region widened to whole lines and split at its newlines.
SelectionSet lines_of_region(TextBufferView const& view, SelectionRegion region);
