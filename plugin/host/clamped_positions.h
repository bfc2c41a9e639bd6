#pragma once
// Plug-ins send any i64: a point outside the text reads as its nearest end.

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"

class TextBuffer;

int64_t clamp_point(TextBuffer const& buffer, int64_t point);
SelectionRegion clamp_region(TextBuffer const& buffer, SelectionRegion region);
