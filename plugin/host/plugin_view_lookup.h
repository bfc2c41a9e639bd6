#pragma once
// The view behind a plug-in's view id, for the handlers of view requests.
// Null when the id names no registered control; a handler then answers
// its fallback. Main thread only.

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"

class TextBuffer;
class TextBufferView;
class tandril_text_control;

TextBufferView* plugin_view(uint32_t view_id);
tandril_text_control* plugin_view_control(uint32_t view_id);

// Plug-ins send any i64: a point outside the text reads as its nearest end.
int64_t clamp_point(TextBuffer const& buffer, int64_t point);
SelectionRegion clamp_region(TextBuffer const& buffer, SelectionRegion region);
