#pragma once
// The view state: what a session keeps of a view and what a revert carries
// over a reload. Its scroll position, zoom, settings, selection and the
// persistent named regions, as an object value.

#include "core/value.h"

class TextBufferView;

// Up to this many regions a persistent set is stored as an array of pairs,
// above it as base64 of its binary form.
constexpr size_t view_state_array_limit = 100;

// keep_modes keeps "command_mode" and "inverse_caret_state" in the settings.
value save_state(TextBufferView const& view, bool keep_modes);

// The zoom and the settings apply at once; the selection, the regions and
// the scroll position wait for the buffer's early load listeners. Members
// of the wrong kind, or that fail to decode, are skipped one by one.
void restore_state(TextBufferView& view, value const& state);
