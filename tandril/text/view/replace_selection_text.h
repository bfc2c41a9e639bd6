#pragma once
// Replacing text under the selection without automatic indentation: every
// region at once, or one given region.

#include <cstdint>

#include "core/u32substring.h"
#include "tandril/text/token/selection/selection_region.h"

class SelectionSet;
class TextBufferView;

// Replaces the regions from the last to the first in one batched shift (tabs
// translated); the view's selection becomes a caret after each replacement.
// Gives the number of characters inserted in all.
int64_t replace_regions(TextBufferView& view, SelectionSet const& regions, u32substring text);

// replace_regions over the view's own selection, which is then shown.
int64_t replace_selection_text(TextBufferView& view, u32substring text);

// Replaces one region; the last selection region equal to it afterwards
// covers the new text.
void view_replace(TextBufferView& view, SelectionRegion region, u32substring text);
