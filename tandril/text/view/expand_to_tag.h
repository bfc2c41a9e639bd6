#pragma once
// Grows a region to the next enclosing tag pair: first the contents of the
// pair around it, then the whole element, then the contents of the element
// around that.

#include "tandril/text/token/selection/selection_region.h"

class TextBuffer;

// The region unchanged when no larger tag region holds it.
SelectionRegion expand_to_tag(TextBuffer& buffer, SelectionRegion region);
