#pragma once
// Questions about a view's selection and operations on it as a whole.

class TextBufferView;

// False for a missing view.
bool has_non_empty_selection(TextBufferView const* view);
bool view_has_selection(TextBufferView const* view);
bool has_two_non_empty_regions(TextBufferView const& view);

// Moves regions reaching outside the text into it (merging those that then
// meet), so that a selection set from outside acts as its clamped copy;
// leaves a selection inside the text alone. Operations call it first.
void keep_selection_in_text(TextBufferView& view);

void clear_horizontal_positions(TextBufferView& view);
// The one region {0, size}.
void select_whole_buffer(TextBufferView& view);
// The gaps between the regions, empty gaps skipped; the empty region at 0
// when nothing remains.
void invert_selection(TextBufferView& view);
