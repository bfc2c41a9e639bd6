#pragma once
// Growing every selection region to whole lines. Each shows the new
// selection before setting it and forgets the carets' remembered columns.

class TextBufferView;

// {start of the first line, after the last line's newline}.
void expand_to_full_lines(TextBufferView& view);
// The selected lines; a region that already is exactly those (and does not
// start at 0) takes in the previous line too.
void expand_to_lines_upwards(TextBufferView& view);
// {start of the first line, end of the last line before its newline}.
void expand_to_lines_without_eol(TextBufferView& view);
// The selected lines.
void expand_to_selected_lines(TextBufferView& view);
