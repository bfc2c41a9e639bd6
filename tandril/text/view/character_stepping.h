#pragma once
// Stepping over one user-perceived character of a view's text: a regional
// indicator pair, a character with its extending marks, and characters glued
// on by zero width joiners move together. A step that lands strictly inside
// a folded region goes on to the region's far end. Results stay in the text.

#include <cstdint>

class TextBufferView;

int64_t step_forward(TextBufferView const& view, int64_t point);
int64_t step_backward(TextBufferView const& view, int64_t point);
