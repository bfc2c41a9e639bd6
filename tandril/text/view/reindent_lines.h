#pragma once
// The "reindent" command's operation: every line the selection touches gets
// the indentation the lines above it call for.

class TextBufferView;

// `single_line` off with a lone caret reindents the whole text;
// `force_indent` with only carets gives a line that would get no
// indentation one tab.
void reindent_lines(TextBufferView& view, bool single_line, bool force_indent);
