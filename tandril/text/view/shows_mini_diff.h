#pragma once
// Whether a view's gutter shows the differences from the reference text.

class TextBufferView;

// Never while the buffer's changes are not tracked (no source and no
// reference given, or a reference too long to follow); otherwise as the
// view style's "mini_diff" says, where "auto" shows them only against a
// reference that was given.
bool shows_mini_diff(TextBufferView const& view);
