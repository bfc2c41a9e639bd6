#pragma once
// Moving every caret of a view, or extending every region, by a unit:
// characters, point classes, line boundaries, lines keeping the horizontal
// position, whole lines, line and text ends and matching brackets. With
// extend the anchor stays; without it each region collapses to its caret.
// Horizontal moves forget the regions' xpos, vertical ones keep it.

#include <cstdint>
#include <string_view>

class TextBufferView;

void move_by_characters(TextBufferView& view, bool forward, bool extend);
// False only when every region is a caret already at the end of the text
// (forward) or at 0 (backward).
bool can_move_by_characters(TextBufferView const& view, bool forward);

// To the next position whose point classes meet `mask`, with the buffer's
// separators or with the given ones.
void move_by_classes(TextBufferView& view, bool forward, bool extend, uint32_t mask);
void move_by_classes_with(TextBufferView& view, bool forward, bool extend, uint32_t mask,
                          std::u32string_view separators, std::u32string_view sub_separators);

// To the end (start) of the caret's line, or of the next (previous) line
// when it is there already.
void move_by_line_boundaries(TextBufferView& view, bool forward, bool extend);

// One visual line; `limit` lets a move past the last or first line go to
// the end or start of the text. True when the selection changed.
bool move_by_lines(TextBufferView& view, bool forward, bool extend, bool limit);
// Whether move_by_lines would change the selection; changes nothing.
bool lines_move_changes(TextBufferView const& view, bool forward, bool extend, bool limit);

// Selects the whole lines each region touches, or one more line when it
// covers exactly those already.
void move_by_whole_lines(TextBufferView& view, bool forward);
// Adds a caret one line below (above) every region.
void add_line_carets(TextBufferView& view, bool forward);

// "bol": the visual line start, then the first non-blank character and the
// line start in turn.
void move_to_line_begin(TextBufferView& view, bool extend);
// "eol": the visual line end, then the text line end; later vertical moves
// keep to line ends.
void move_to_line_end(TextBufferView& view, bool extend);
void move_to_hard_line_begin(TextBufferView& view, bool extend);
void move_to_hard_line_end(TextBufferView& view, bool extend);
void move_to_text_begin(TextBufferView& view, bool extend);
void move_to_text_end(TextBufferView& view, bool extend);

// Between the ends of the innermost enclosing bracket pair of the enabled
// kinds; inside positions go to the inner side of the closing bracket, or
// past it with force_outer.
void move_to_bracket(TextBufferView& view, bool extend, bool force_outer);
