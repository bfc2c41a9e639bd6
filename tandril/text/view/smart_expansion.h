#pragma once
// Smart selection expansion: one syntactic step outwards from a region,
// chosen from the characters around it and the scopes of the text: the
// word at a caret, a string's contents and then its quotes, a comment's
// text, neighbouring comment lines, an argument and its separator, the
// contents of the enclosing brackets and then the brackets, a line's
// contents, and at last the whole text (or the enclosing tag in HTML).

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

// The grown region, from its smaller to its larger end; changes nothing.
SelectionRegion smart_expand_region(TextBufferView& view, SelectionRegion region);
// Every selection region grown by one step; results that meet merge.
void smart_expand_selection(TextBufferView& view);
