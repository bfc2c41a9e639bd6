#pragma once
// The line under the pointer event that started a command: the argument
// "event" holds "x" and "y" in window units before UI scaling.

#include "core/value.h"
#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

// False when the arguments hold no "event" object. Otherwise the event's
// position, scaled to pixels, taken into the view's text area (past the
// gutter, from the control's place in the window, plus the scroll offset),
// is looked up as a text point and widened to its line. The newline stays
// out: its end is where the next line begins, and the hunk queries, which
// count shared ends, would take that line too.
// A missing "x" or "y" counts as 0.
bool line_under_event(TextBufferView const& view, value const& args, SelectionRegion* line);
