#pragma once
// The text under the caret that find under and the slurp operations take:
// the last selection region when it is not empty, else the word around its
// caret (marked as a word), and 0 to 0 without a selection.

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

struct slurped {
    SelectionRegion region;
    bool word = false;
};

slurped slurp_region(TextBufferView const& view);
