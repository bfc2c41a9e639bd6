#pragma once
// The bracket pair a view marks around its caret.

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

// With "match_brackets" on and one caret, the region from the opening
// bracket of the enclosing pair to just past its closing one; unless
// "match_brackets_content" is on, only while the caret touches one of the
// two brackets. {-1, -1} when none.
SelectionRegion bracket_highlight(TextBufferView& view);
