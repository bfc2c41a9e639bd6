#pragma once
// The indentation a line should have, worked out from the nearest earlier
// line that counts, the brackets left open or closed on it and the buffer's
// indentation rules for the scope.

#include <cstdint>
#include <string>

class TextBufferView;

// The end of the nearest earlier line that is neither blank nor an
// unindented line, its text in *out; 0 and empty text when there is none.
int64_t previous_indent_line(TextBufferView& view, int64_t line_start, bool primary_only, std::u32string* out);

// Drops one trailing tab, or else up to tab_size trailing spaces.
std::u32string remove_indent_level(std::u32string indentation, int64_t tab_size);

// The spaces and tabs at the start of the point's line.
std::u32string line_indentation_text(TextBufferView const& view, int64_t point);

// The indentation for the line holding the point. `primary_only` leaves
// the batch patterns out (set while typing).
std::u32string auto_indent_for(TextBufferView& view, int64_t point, bool primary_only);

// The same for the line [line_start, line_stop) whose text, `line`, the
// caller already holds.
std::u32string auto_indent_for_line(TextBufferView& view, int64_t line_start, int64_t line_stop,
                                    std::u32string const& line, bool primary_only);
