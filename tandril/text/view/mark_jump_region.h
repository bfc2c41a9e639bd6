#pragma once
// Records a region that a jump selected, for the view's jump history: it
// joins the named set "jump_ignore_selection" and, when `also_last`, the set
// "jump_last_ignored", which the history reads when it records positions.

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

void mark_jump_region(TextBufferView& view, SelectionRegion region, bool also_last);
