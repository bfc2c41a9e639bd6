#pragma once
// The named region sets of a view as the text area draws them: which are
// drawn at all, with which style, colours, fill, outline and underline.

#include <deque>
#include <vector>

#include "tandril/text/control/interfaces/token_renderer.h"

class TextBufferView;

// Appends one item per drawn set, in key-id order. Styles made for this
// paint are kept in `styles`, which must outlive the draw; the items point
// at the view's sets.
void append_region_draw_items(TextBufferView& view, std::deque<Style>* styles, std::vector<region_draw_item>* items);
