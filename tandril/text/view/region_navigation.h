#pragma once
// Jumping from the selection to the next or previous region of a set,
// wrapping around at the ends, with the view scrolled to the region.

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

// The selection becomes the region, shown centred.
void select_and_show(TextBufferView& view, SelectionRegion region);
// The first region starting after the anchor of the last selection
// region, else the first region; nothing for an empty set.
void goto_next_region(TextBufferView& view, SelectionSet const& regions);
// The last region ending before that anchor, else the last region.
void goto_previous_region(TextBufferView& view, SelectionSet const& regions);
