#pragma once
// The "indent" and "unindent" commands' operations over the lines the
// selection touches.

#include "core/u32substring.h"

class TextBufferView;

// Puts `unit` in front of every line the selection touches, but not in front
// of empty lines inside a selection nor the line a selection ends at the
// start of.
void indent_lines(TextBufferView& view, u32substring unit);

// Takes one leading tab, or else up to tab_size leading spaces, off every
// line the selection touches.
void unindent_lines(TextBufferView& view);
